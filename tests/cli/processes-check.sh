#!/usr/bin/env bash
# Measuring in several processes, where only the program itself can show it: the defaults pool
# three processes into every figure; a sweep's points and fits carry each process's median
# and the spread between and within them; a measuring process that dies fails the command with
# one line and writes nothing; no process outlives the command; counting takes one process.
#   tests/cli/processes-check.sh build/src/zembrat-report
set -uo pipefail
report=${1:?usage: $0 ZEMBRAT_REPORT_BINARY}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/cli/checks.sh
source "$(dirname "$0")/checks.sh"

json_holds() {  # file, Python expression over the document d
  /usr/bin/python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); sys.exit(0 if eval("(" + sys.argv[2] + ")") else 1)' "$1" "$2"
}

"$report" --quiet --format json --output "$work/report.json" --export-csv "$work/report.csv"
check "the default report pools 3 processes of 5 rounds" \
  json_holds "$work/report.json" \
  'd["settings"]["processes"] == 3 and d["rounds_by_process"] == [5, 5, 5]'
check "every row has an interval, 3 process medians and the two spreads" \
  json_holds "$work/report.json" \
  'all(r["ci95_low_ms"] <= r["median_ms"] <= r["ci95_high_ms"] and len(r["process_medians_ms"]) == 3
       and r["between_process_pct"] >= 0 and r["within_process_pct"] > 0 for r in d["results"])'
check "the batches are counted, every one of 3 x 6 rounds of 6 runs" \
  json_holds "$work/report.json" \
  'd["batches"] == 108 and 0 <= d["preempted_kept_batches"] <= d["preempted_batches"] <= d["batches"]'
check "the CSV has the process medians" grep -q 'process_medians_ms' "$work/report.csv"

"$report" compare "$work/report.json" "$work/report.json" --format json >"$work/compared.json"
check "two reports of processes compare process by process" \
  json_holds "$work/compared.json" \
  'all(c["decided_by"] == "process medians" and c["verdict"] == "same"
       and c["change_ci95_low_pct"] <= 0 <= c["change_ci95_high_pct"] for c in d["comparison"])'

"$report" --quiet --wide --mode short --method digital >"$work/table.txt"
check "the table says how the rounds ran" \
  grep -q 'each 1 warm-up round then its measured rounds: 15 measured rounds in all' \
  "$work/table.txt"

"$report" sweep --quiet --processes 2 --rounds 3 --lengths 10,20,40 --primitives digital,plain \
  --format json --output "$work/sweep.json"
check "a sweep's points and fits carry the processes" \
  json_holds "$work/sweep.json" \
  'd["rounds_by_process"] == [3, 3] and all(len(p["process_medians_ns"]) == 2
       and p["between_process_pct"] is not None for e in d["sweep"] for p in e["points"])
   and all(e["fit"]["per_pixel_between_process_pct"] is not None for e in d["sweep"])'

first_child_of() {  # a process: its first child, once it has one
  local child=""
  for _ in $(seq 1 100); do
    child=$(pgrep -P "$1" | head -n 1)
    [ -n "$child" ] && break
    sleep 0.1
  done
  echo "$child"
}

"$report" compare "$work/sweep.json" "$work/sweep.json" --format json >"$work/sweeps.json"
check "two timed sweeps compare point by point from their processes" \
  json_holds "$work/sweeps.json" \
  'len(d["comparison"]) == 6 and all(c["decided_by"] == "process medians"
       and c["verdict"] == "same" for c in d["comparison"])'

# A measuring process killed from outside: the command fails with one line, writes nothing,
# and leaves no process behind.
"$report" sweep --quiet --processes 3 --rounds 200 --primitives digital \
  --output "$work/killed.txt" 2>"$work/killed.err" &
command=$!
kill -KILL "$(first_child_of "$command")"
wait "$command"
status=$?
check "a killed measuring process fails the command (exit 1)" test "$status" -eq 1
check "with one line naming it" \
  grep -qx 'zembrat-report: measuring process 1/3 was ended by signal 9 (Killed)' "$work/killed.err"
check "and no output written" test ! -e "$work/killed.txt"

"$report" sweep --quiet --processes 3 --rounds 200 --primitives digital >/dev/null 2>&1 &
command=$!
child=$(first_child_of "$command")
kill -TERM "$command"
wait "$command"
sleep 0.5
check "the measuring process ends with the command" sh -c "! kill -0 $child 2>/dev/null"

# Pinned, the measuring process runs on the CPU asked for, and the command that waits for it may
# run on any other, so that its looks at the process take nothing from that CPU.
cpus_of() { taskset -pc "$1" 2>/dev/null | sed 's/.*: //'; }
cpu=$(cpus_of $$ | sed 's/[-,].*//')
if [ "$(nproc)" -gt 1 ]; then
  "$report" sweep --quiet --processes 2 --rounds 200 --primitives digital --cpu "$cpu" \
    >/dev/null 2>&1 &
  command=$!
  child=$(first_child_of "$command")
  for _ in $(seq 50); do  # (it pins itself once it has started)
    [ "$(cpus_of "$child")" = "$cpu" ] && break
    sleep 0.1
  done
  check "pinned: the measuring process runs on CPU $cpu" test "$(cpus_of "$child")" = "$cpu"
  check "pinned: the command waits on any CPU ($(cpus_of "$command"))" \
    test "$(cpus_of "$command")" != "$cpu"
  kill -TERM "$command"
  wait "$command"
fi

# A stopped measuring process does not hold the command past Ctrl-C: the signal is passed on
# with SIGCONT, and the command ends by it.
set -m
"$report" sweep --quiet --processes 3 --rounds 200 --primitives digital >/dev/null 2>&1 &
command=$!
set +m
child=$(first_child_of "$command")
kill -STOP "$child"
kill -INT "$command"
for _ in $(seq 50); do
  kill -0 "$command" 2>/dev/null || break
  sleep 0.1
done
check "a stopped measuring process: Ctrl-C still ends the command" \
  sh -c "! kill -0 $command 2>/dev/null"
kill -KILL "$child" "$command" 2>/dev/null  # where it failed, so that the check ends
wait "$command"
check "a stopped measuring process: ended by the signal (130)" test "$?" -eq 130

status_of() { "$@" >/dev/null 2>"$work/err"; echo $?; }
check "counting takes one process: more is a usage error" \
  test "$(status_of "$report" --processes 2 --counter instructions)" -eq 2
check "a measuring-process mark it could not have set is refused" \
  test "$(ZEMBRAT_MEASURING_PROCESS=7 status_of "$report" --rounds 1)" -eq 2
check "with one line" test "$(wc -l <"$work/err")" -eq 1
# A well-formed mark in a user's environment reaches no measuring mode: refused in one line,
# nothing written, whatever the command.
for command in "--rounds 1" "sweep --primitives digital --lengths 10,20 --rounds 1"; do
  for mark in 1/1 2/3; do
    read -ra words <<<"$command"
    status=$(ZEMBRAT_MEASURING_PROCESS=$mark status_of "$report" "${words[@]}" --quiet \
      --format json --output "$work/marked.json")
    check "$command with the mark $mark from outside is refused" test "$status" -eq 2
    check "$command with the mark $mark: one line naming the variable" \
      sh -c "test \$(wc -l <'$work/err') -eq 1 && grep -q ZEMBRAT_MEASURING_PROCESS '$work/err'"
    check "$command with the mark $mark: nothing written" test ! -e "$work/marked.json"
  done
done

echo "$failures failed"
[ "$failures" -eq 0 ]
