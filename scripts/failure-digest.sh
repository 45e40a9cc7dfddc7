#!/usr/bin/env bash
# Prints one line per failed test of the last ctest run in <build folder>: the
# test's name and the last lines it printed. Meant for the end of a long log,
# where only the last lines may be read.
set -uo pipefail
build="$1"
failed="$build/Testing/Temporary/LastTestsFailed.log"
log="$build/Testing/Temporary/LastTest.log"
[[ -f "$failed" && -f "$log" ]] || exit 0
count=$(wc -l <"$failed")
echo "== $count failed test(s) in $build; the last lines each printed:"
head -n 8 "$failed" | while IFS= read -r entry; do
  name="${entry#*:}"
  awk -v name="$name" '
    index($0, "\"" name "\" start time:") == 1 { inside = 1; next }
    index($0, "\"" name "\" end time:") == 1 || $0 == "<end of output>" { inside = 0 }
    inside && $0 !~ /^(\[(==========|----------|  PASSED  |       OK |  FAILED  | RUN      )\]|Note: |Running main|Output:$|-{10,}$| *[0-9]+ FAILED TESTS?$|$)/ {
      gsub(/^[ \t]+/, ""); lines[n++] = $0
    }
    END {
      text = ""
      for (i = (n > 6 ? n - 6 : 0); i < n; ++i) text = text (text == "" ? "" : " | ") lines[i]
      print "FAILED " name ": " substr(text, 1, 400)
    }' "$log"
done
