#!/usr/bin/env bash
# Configures and builds the project in build/ with every core. Arguments go to
# the configure step after the defaults (./test.sh passes -DVIREO_WERROR=ON in CI).
# VIREO_BUILD_TARGET names one target to build instead of everything (./run.sh
# builds only what the game needs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
jobs=${VIREO_JOBS:-$(nproc)}
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIREO_WERROR=OFF "$@"
cmake --build "$root/build" -j "$jobs" ${VIREO_BUILD_TARGET:+--target "$VIREO_BUILD_TARGET"}
