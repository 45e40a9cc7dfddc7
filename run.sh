#!/usr/bin/env bash
# Sets up, builds and starts the game on the shipped resources. Arguments go to
# the program: --headless, --frames N, --screenshot PATH (see the README).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/build.sh"
cd "$root/build"
exec ./bin/Vireo "$@"
