#!/usr/bin/env bash
# Writes cmake/TestCosts.txt from the test times CTest kept in a build folder
# (default build/) after a full run, so the next runs start the longest tests
# first. Usage: scripts/test-costs.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$root/build}"
data="$folder/Testing/Temporary/CTestCostData.txt"
if [[ ! -f "$data" ]]; then
  echo "no test times in $data: run ctest there first" >&2
  exit 1
fi
{
  echo "# Seconds per test of a full run, the longest first (scripts/test-costs.sh)."
  echo "# CTest starts tests in this order; a test missing here gets its label's default."
  # Lines before "---" are "<name> <runs> <average seconds>".
  # Names CTest cannot key on (quotes, parameter notes) are left to the default.
  awk '$0 == "---" { exit } NF == 3 && $1 ~ /^[A-Za-z0-9_.\/+-]+$/ { printf "%.1f %s\n", $3, $1 }' "$data" |
    sort -k1,1gr -k2,2
} > "$root/cmake/TestCosts.txt"
echo "wrote $(grep -c -v '^#' "$root/cmake/TestCosts.txt") test costs to cmake/TestCosts.txt"
