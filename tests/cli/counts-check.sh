#!/usr/bin/env bash
# The report's instruction counts where only real processes show them: two counted runs of one
# build agree, a count that grows is caught by the guard, a missing Valgrind and mixed counters
# are usage errors.
#   tests/cli/counts-check.sh build/src/zembrat-report
set -uo pipefail
report=${1:?usage: $0 ZEMBRAT_REPORT_BINARY}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/cli/checks.sh
source "$(dirname "$0")/checks.sh"

quick=(--method digital,real --mode short --format json --quiet)
"$report" --counter instructions "${quick[@]}" --output "$work/first.json"
"$report" --counter instructions "${quick[@]}" --output "$work/second.json"
check "two counted runs are the same" \
  "$report" compare "$work/first.json" "$work/second.json" --fail-above 0 --format csv
check "their counts agree within 0.1%" python3 - "$work/first.json" "$work/second.json" <<'PY'
import json, sys
a, b = (json.load(open(p))["results"] for p in sys.argv[1:])
assert [r["method"] for r in a] == ["digital", "real"]
for x, y in zip(a, b):
    assert abs(x["instructions_per_line"] - y["instructions_per_line"]) <= 0.001 * x["instructions_per_line"], (x, y)
PY

# One more instruction a pixel in the digital method's count: more, and the guard fails.
python3 - "$work/first.json" "$work/more.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
for result in report["results"]:
    if result["method"] == "digital":
        result["instructions_per_line"] += result["pixels_per_repetition"]
json.dump(report, open(sys.argv[2], "w"))
PY
"$report" compare "$work/first.json" "$work/more.json" --fail-above 2 >"$work/out" 2>"$work/err"
status=$?
check "a grown count fails the guard (exit 1)" test "$status" -eq 1
check "and reads more" grep -q 'digital,short,.*,more' <("$report" compare "$work/first.json" \
  "$work/more.json" --format csv 2>/dev/null)

"$report" --rounds 1 --warmup 0 "${quick[@]}" --output "$work/timed.json"
"$report" compare "$work/timed.json" "$work/first.json" >/dev/null 2>"$work/err"
check "mixing a timed and a counted report is a usage error" test $? -eq 2
check "which says so" grep -q 'compare reports of one counter' "$work/err"

env PATH=/nonexistent "$report" --counter instructions "${quick[@]}" >/dev/null 2>"$work/err"
check "without Valgrind, --counter instructions is a usage error" test $? -eq 2
check "which says so in one line" test "$(grep -c 'needs Valgrind' "$work/err")" -eq 1

echo "$failures failed"
[ "$failures" -eq 0 ]
