#!/usr/bin/env bash
# The report's instruction counts where only real processes show them: two counted runs of one
# build agree, a count that grows is caught by the guard, a missing Valgrind and mixed counters
# are usage errors.
#   tests/cli/counts-check.sh build/src/zembrat-report build/tests/plugins
set -uo pipefail
report=${1:?usage: $0 ZEMBRAT_REPORT_BINARY PLUGIN_DIR}
plugins=${2:?usage: $0 ZEMBRAT_REPORT_BINARY PLUGIN_DIR}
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

# Estimated cycles: as repeatable as the instructions, and they see what the instructions
# cannot: a steep line whose rows lie 1024 bytes apart falls into a few of the simulated L1's
# sets, at the same instructions.
cycles=(sweep --workload slopes --primitives limit --lengths 100,200 --format json --quiet)
"$report" "${cycles[@]}" --counter estimated-cycles --output "$work/cycles-1.json" 2>"$work/err"
check "an estimated-cycles sweep says nothing on standard error" test ! -s "$work/err"
"$report" "${cycles[@]}" --counter estimated-cycles --cpu 0 --output "$work/cycles-2-again.json"
"$report" "${cycles[@]}" --counter estimated-cycles --pitch 1024 --output "$work/cycles-1024.json"
"$report" "${cycles[@]}" --counter instructions --output "$work/instructions.json"
"$report" "${cycles[@]}" --counter instructions --pitch 1024 --output "$work/instructions-1024.json"
check "estimated cycles: the same twice, more than the instructions, and a 1024-byte pitch costs" \
  python3 - "$work"/{cycles-1,cycles-2-again,cycles-1024,instructions,instructions-1024}.json <<'PY'
import json, sys
def figures(path, key):
    sweep = json.load(open(path))
    return {(e["family"], p["length"]): p[key] for e in sweep["sweep"] for p in e["points"]}
cycles, again, pitched = (figures(p, "median_estimated_cycles") for p in sys.argv[1:4])
instructions, pitched_instructions = (figures(p, "median_instructions") for p in sys.argv[4:6])
assert cycles == again, (cycles, again)
assert instructions == pitched_instructions, (instructions, pitched_instructions)
assert all(cycles[k] > instructions[k] for k in cycles), (cycles, instructions)
assert pitched[("8", 100)] > 1.2 * cycles[("8", 100)], (pitched, cycles)
PY
"$report" compare "$work/instructions.json" "$work/cycles-1.json" >/dev/null 2>"$work/err"
check "comparing instructions with estimated cycles is a usage error" test $? -eq 2
check "which says so" grep -q 'counts instructions and .* counts estimated-cycles' "$work/err"
"$report" --counter estimated-cycles "${quick[@]}" --output "$work/cycles-run.json"
check "a run counts estimated cycles too" python3 - "$work/cycles-run.json" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))
assert run["counter"] == "estimated-cycles"
assert all(r["estimated_cycles_per_line"] > r["estimated_cycles_per_pixel"] > 0 for r in run["results"])
PY

env PATH=/nonexistent "$report" --counter instructions "${quick[@]}" >/dev/null 2>"$work/err"
check "without Valgrind, --counter instructions is a usage error" test $? -eq 2
check "which says so in one line" test "$(grep -c 'needs Valgrind' "$work/err")" -eq 1

# Counts depend on the code alone, a library's too: each entry is counted in a process of its
# own, whose command line says what is measured and nothing else. Not on pinning, an option at
# its default, where the results go, nor the other entries (a plugin's too) and their order.
counted=(sweep --counter instructions --lengths 10,100 --format json --quiet)
"$report" "${counted[@]}" --primitives runs,cairo,qt --output "$work/plain-sweep.json"
check "libraries are counted too" python3 - "$work/plain-sweep.json" <<'PY'
import json, sys
entries = {e["name"] for e in json.load(open(sys.argv[1]))["sweep"]}
assert entries == {"runs", "cairo", "qt"}, entries
PY
while IFS='|' read -r case options; do
  read -ra words <<<"${options//PLUGINS/$plugins}"
  "$report" "${counted[@]}" "${words[@]}" --output "$work/$case-sweep-with-a-longer-name.json"
  check "a counted sweep $case counts the same at every point" test -z "$("$report" compare \
    "$work/plain-sweep.json" "$work/$case-sweep-with-a-longer-name.json" --format csv |
    sed 1d | grep -v -e ',same,$' -e ',new,$')"
done <<'CASES'
pinned, seeded at its default|--primitives runs,cairo,qt --cpu 0 --seed 20261214
among others, in another order|--primitives qt,digital,cairo,runs --plugin PLUGINS/steady.so
with its lengths given otherwise|--primitives runs,cairo,qt --lengths=100,10,100
CASES

# Valgrind settings of the user's own: they may neither move the dumps nor stop the counting.
VALGRIND_OPTS=--dump-every-bb=50000 "$report" --counter instructions "${quick[@]}" \
  --output "$work/opts.json" 2>"$work/err"
check "VALGRIND_OPTS is ignored: the counts are the same" \
  "$report" compare "$work/first.json" "$work/opts.json" --fail-above 0 --format csv
VALGRIND_OPTS=--collect-atstart=no "$report" --counter instructions "${quick[@]}" \
  --output "$work/opts.json" 2>"$work/err"
check "nor can it switch the counting off" \
  "$report" compare "$work/first.json" "$work/opts.json" --fail-above 0 --format csv

# A "valgrind" that runs the program without counting: one line and exit 1, never a loop.
mkdir -p "$work/fake/valgrind-folder/valgrind" "$work/passthrough"
cat >"$work/passthrough/valgrind" <<'SH'
#!/bin/sh
while [ $# -gt 0 ]; do case "$1" in -*) shift ;; *) break ;; esac; done
exec "$@"
SH
chmod +x "$work/passthrough/valgrind"
# (A run is counted whole, a sweep entry by entry.)
for command in run sweep; do
  words=(--counter instructions "${quick[@]}")
  [ "$command" = sweep ] && words=(sweep --counter instructions --primitives limit,runs --quiet)
  env PATH="$work/passthrough:$PATH" timeout 20 "$report" "${words[@]}" >/dev/null 2>"$work/err"
  status=$?
  check "$command: a pass-through valgrind ends at once with exit 1" test "$status" -eq 1
  check "$command: saying it did not count, in one line" \
    test "$(grep -c 'not running under callgrind' "$work/err")" -eq 1
done
cat >"$work/passthrough/valgrind" <<'SH'
#!/bin/sh
exit 3
SH
env PATH="$work/passthrough:$PATH" "$report" --counter instructions "${quick[@]}" \
  >/dev/null 2>"$work/err"
check "a valgrind that fails is a failure of the run (exit 1)" test $? -eq 1
check "which says so" grep -q 'Valgrind ended the counting run with status 3' "$work/err"
cat >"$work/passthrough/valgrind" <<'SH'
#!/bin/sh
echo garbage
exit 0
SH
env PATH="$work/passthrough:$PATH" "$report" --counter instructions "${quick[@]}" \
  --output "$work/promised.json" >/dev/null 2>"$work/err"
check "a valgrind that writes nothing and exits 0 fails the run (exit 1)" test $? -eq 1
check "saying which file was not written" \
  grep -q "ended without writing '$work/promised.json'" "$work/err"

# Signals: passed on to the counting run, which ends with the command; nothing is left.
mkdir "$work/tmp"
for signal in TERM INT KILL-CHILD; do
  # Three entries at every length: a second each under Valgrind, signalled once one runs.
  # Begun as a terminal begins a job, not ignoring SIGINT as a script's background job would.
  set -m
  env TMPDIR="$work/tmp" "$report" sweep --counter instructions --primitives limit,runs,digital \
    --quiet --format json --output "$work/signalled.json" 2>"$work/err" &
  parent=$!
  set +m
  for _ in $(seq 100); do
    pgrep -P "$parent" >/dev/null && break
    sleep 0.1
  done
  sleep 0.3
  if [ "$signal" = KILL-CHILD ]; then
    # Each entry is counted in a process of its own: between two there may be none to kill.
    for _ in $(seq 50); do
      pkill -KILL -P "$parent" && break
      sleep 0.1
    done
  else
    kill -s "$signal" "$parent"
  fi
  wait "$parent"
  status=$?
  # A second's grace for a killed counting run to be gone.
  for _ in $(seq 10); do
    pgrep -f "$work/signalled.json" >/dev/null || break
    sleep 0.1
  done
  if [ "$signal" = KILL-CHILD ]; then
    check "$signal: the command fails (exit 1)" test "$status" -eq 1
  else
    check "$signal: the command ends by it (exit $status)" \
      test "$status" -eq $((128 + $(kill -l "$signal")))
  fi
  check "$signal: saying so in one line" test "$(grep -c . "$work/err")" -eq 1
  check "$signal: no counting run is left" test -z "$(pgrep -f "$work/signalled.json")"
  check "$signal: no dump folder is left" test -z "$(ls -A "$work/tmp")"
  check "$signal: no output is written" test ! -e "$work/signalled.json"
done

# A folder named valgrind early on PATH is not the program.
env PATH="$work/fake/valgrind-folder:$PATH" "$report" --counter instructions "${quick[@]}" \
  --output "$work/folder.json" 2>"$work/err"
check "a folder named valgrind on PATH is passed over" test -s "$work/folder.json"

echo "$failures failed"
[ "$failures" -eq 0 ]
