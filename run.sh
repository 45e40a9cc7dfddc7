#!/usr/bin/env bash
# Sets up, builds and starts the game on the shipped resources. Arguments go to
# the program: --headless, --frames N, --screenshot PATH (see the README).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Only the game's own targets: the tests are built by ./test.sh.
VIREO_BUILD_TARGET=vireo_game "$root/scripts/build.sh"
# The program runs in build/; a relative screenshot path stays relative to the caller.
args=()
previous=""
for argument in "$@"; do
  if [[ "$previous" == "--screenshot" && "$argument" != /* ]]; then
    argument="$PWD/$argument"
  fi
  args+=("$argument")
  previous="$argument"
done
cd "$root/build"
exec ./bin/Vireo "${args[@]+"${args[@]}"}"
