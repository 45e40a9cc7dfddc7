#!/usr/bin/env bash
# Sets up, builds and starts the game on the shipped resources.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/build.sh"
if [[ ! -x "$root/build/bin/Vireo" ]]; then
  echo "The host program Vireo is not built yet: only the libraries and their tests exist so far." >&2
  exit 1
fi
cd "$root/build"
exec ./bin/Vireo "$@"
