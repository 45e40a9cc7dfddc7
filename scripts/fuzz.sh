#!/usr/bin/env bash
# Fuzzes one reader: scripts/fuzz.sh TARGET SECONDS (TARGET as in fuzz/corpus/,
# e.g. json_text). Builds the clang sanitizer build in build-asan when needed,
# keeps what it finds in build-asan/fuzz-corpus/TARGET (the seeds stay as they
# are) and writes crashing inputs to build-asan/fuzz-crashes/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if (($# != 2)); then
  echo "usage: $0 TARGET SECONDS (targets: $(ls "$root/fuzz/corpus" | tr '\n' ' '))" >&2
  exit 2
fi
target=$1
seconds=$2
if [[ ! -d "$root/fuzz/corpus/$target" ]]; then
  echo "$0: no fuzz target '$target' (no folder fuzz/corpus/$target)" >&2
  exit 2
fi
build="$root/build-asan"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DVIREO_FUZZ=ON -DVIREO_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --target "fuzz_$target"
mkdir -p "$build/fuzz-corpus/$target" "$build/fuzz-crashes/$target"
# Readers open resources relative to the build folder, as the tests do.
cd "$build"
exec "bin/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
     -artifact_prefix="$build/fuzz-crashes/$target/" \
     "$build/fuzz-corpus/$target" "$root/fuzz/corpus/$target"
