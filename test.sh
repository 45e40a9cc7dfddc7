#!/usr/bin/env bash
# Sets up, builds and runs every test; exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs=${VIREO_JOBS:-$(nproc)}

# A full disk shows up as odd build or test failures, so a failed run ends by
# saying how much room was left (the three builds take about 3 GB).
report_disk() {
  df -Pk "$root" | awk 'NR == 2 { printf "free space on the build disk: %.1f GB\n", $4 / 1048576 }'
}
trap 'status=$?; if ((status)); then report_disk; fi; exit $status' EXIT

# Runs one build's tests; on a failure the last lines of the log name each
# failed test with what it printed last.
run_tests() {
  local folder="$1"
  shift
  local status=0
  ctest --test-dir "$folder" -j "$jobs" --output-on-failure "$@" || status=$?
  if ((status)); then
    "$root/scripts/failure-digest.sh" "$folder"
    exit "$status"
  fi
}

# In the continuous build (CI=true) a compiler warning fails the run; a user's
# run only shows it.
werror=-DVIREO_WERROR=OFF
if [[ "${CI:-}" == "true" ]]; then
  werror=-DVIREO_WERROR=ON
fi

# Every rendering test draws on Mesa's llvmpipe, whose rasterizer threads
# default to one per core. With a test per core already running, those threads
# only add hand-over work: each test draws on its own thread (same pixels).
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"

"$root/scripts/build.sh" "$werror"
run_tests "$root/build"

# The suites that exercise threads run once more under ThreadSanitizer.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVIREO_SANITIZE=thread -DVIREO_BUILD_BENCHMARKS=OFF "$werror"
cmake --build "$root/build-tsan" -j "$jobs" --target sanitized_tests
run_tests "$root/build-tsan" -L tsan

# Every suite once more under the address and undefined-behaviour sanitizers,
# built with clang so the same build also carries the fuzz targets; each of
# those replays its seed corpus once (label "fuzz") beside the suites. Line
# tables are all its reports need (file, line and function of every frame) and
# compile about a fifth faster than full debug information.
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
      -DVIREO_FUZZ=ON -DVIREO_BUILD_BENCHMARKS=OFF "$werror"
cmake --build "$root/build-asan" -j "$jobs"
run_tests "$root/build-asan"
