#!/usr/bin/env bash
# A line of one's own through sweep --plugin: the example is measured, fitted, checked and
# ranked like any entry and built by its Makefile from the pkg-config file; a biased one shows
# its wrong pixels; each faulty one gives one line and its exit status and leaves no file.
#   tests/cli/plugins-check.sh REPORT EXAMPLE.so FAULTY_DIR PKG_CONFIG_DIR EXAMPLE_SOURCE_DIR
set -uo pipefail
report=${1:?usage: $0 REPORT EXAMPLE.so FAULTY_DIR PKG_CONFIG_DIR EXAMPLE_SOURCE_DIR}
example=$2
faulty=$3
pc_dir=$4
example_source=$5
# Under the sanitizers a crash is theirs to report, at length: its one line is not checked there.
build=${6:-plain}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/cli/checks.sh
source "$(dirname "$0")/checks.sh"

quick=(--lengths 10,100,800 --rounds 3 --processes 2 --quiet)

"$report" sweep --plugin "$example" --list >"$work/list"
check "the example is listed as a plugin" grep -Eq '^my-line +plugin +1\.0 ' "$work/list"

"$report" sweep --plugin "$example" --primitives my-line,runs "${quick[@]}" --format json \
  --output "$work/example.json"
check "the example is measured, fitted and checked like any entry" \
  python3 - "$work/example.json" "$example" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
entry = next(e for e in report["sweep"] if e["name"] == "my-line")
assert entry["plugin"] == sys.argv[2], entry["plugin"]
assert entry["kind"] == "plugin" and entry["library_version"] == "1.0"
assert entry["fit"]["per_pixel_ns"] > 0 and entry["fit"]["per_pixel_ns_ci95"] is not None
octants = entry["accuracy"]["octants"]
assert len(octants) == 8 and all(o["segments"] > 0 for o in octants)
assert all(o["not_nearest_pixels"] == 0 and o["ties_toward_end"] == 0 for o in octants), octants
assert any(r["primitive"] == "my-line" for k in report["ranking"] for r in k["entries"])
assert next(e for e in report["sweep"] if e["name"] == "runs")["plugin"] is None
PY

"$report" sweep --plugin "$example" --primitives runs "${quick[@]}" --format json \
  --output "$work/unnamed.json"
check "a plugin given is measured though --primitives does not name it, after those it does" \
  python3 - "$work/unnamed.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
assert [e["name"] for e in report["sweep"]] == ["runs", "my-line"], report["sweep"]
PY

"$report" sweep --plugin "$faulty/biased.so" --primitives faulty-biased "${quick[@]}" \
  --format json --output "$work/biased.json"
check "a line half a pixel off shows its wrong pixels in every octant" \
  python3 - "$work/biased.json" <<'PY'
import json, sys
entry = json.load(open(sys.argv[1]))["sweep"][0]
assert all(o["not_nearest_pixels"] > 0 for o in entry["accuracy"]["octants"]), entry["accuracy"]
PY

# Refused before anything runs: one line, exit 2, a previous output untouched.
refused() {  # description, pattern, sweep arguments...
  local description=$1 pattern=$2
  shift 2
  echo "the previous report" >"$work/kept.json"
  "$report" sweep "$@" "${quick[@]}" --output "$work/kept.json" >"$work/out" 2>"$work/err"
  local status=$?
  check "$description: exit 2" test "$status" -eq 2
  check "$description: one line saying so" \
    test "$(wc -l <"$work/err")" -eq 1 -a "$(grep -c "$pattern" "$work/err")" -eq 1
  check "$description: the previous output untouched" \
    test "$(cat "$work/kept.json")" = "the previous report"
}
echo "not a shared object" >"$work/text.so"
refused "a file that is no shared object" "not a shared object" --plugin "$work/text.so"
refused "a plugin of another ABI" "built for ABI 3; this lab takes ABI 1 to 2" \
  --plugin "$faulty/wrong_abi.so"
refused "a plugin without the entry symbol" "no zembrat_line_plugin_entry" \
  --plugin "$faulty/no_entry.so"
refused "a malformed name" "lower-case letters, digits and '-'" --plugin "$faulty/bad_name.so"
refused "a name an entry has" "its name runs is taken" --plugin "$faulty/clashing_name.so"
refused "the same plugin twice" "its name my-line is taken by '$example'" \
  --plugin "$example" --plugin "$example"
refused "a plugin without a draw function" "has no draw function" --plugin "$faulty/no_draw.so"
refused "a version with a newline and an escape" "version must be at most 64 printable" \
  --plugin "$faulty/bad_version.so"
refused "a version past 64 characters" "version must be at most 64 printable" \
  --plugin "$faulty/long_version.so"
refused "flags this lab does not know" "sets flags 256 that ABI 2 does not know" \
  --plugin "$faulty/unknown_flags.so"
refused "a flag of the second interface in a plugin of the first" \
  "sets flags 4 that ABI 1 does not know" --plugin "$faulty/first_abi_wide.so"
refused "a wide plugin without draw_path" "sets ZEMBRAT_WIDE or ZEMBRAT_RGBA, which draw_path" \
  --plugin "$faulty/wide_no_path.so"
escaped=$work/$'a\e[31mred'.so
echo "not a shared object" >"$escaped"
refused "a path with an escape in it, echoed printable" 'a\\x1b\[31mred.so' --plugin "$escaped"
check "no escape reaches the terminal" sh -c "! grep -q \$(printf '\033') '$work/err'"

# Stopped when its drawing is tried: one line naming it, the segment and the signal; exit 1;
# the output file neither written nor replaced.
for fault in crashes crashes_path scribbles scribbles_far scribbles_before; do
  echo "the previous report" >"$work/kept.json"
  "$report" sweep --plugin "$faulty/$fault.so" "${quick[@]}" --format json \
    --output "$work/kept.json" --plot "$work/new.png" 2>"$work/err"
  status=$?
  check "a plugin that $fault: exit 1" test "$status" -eq 1
  check "a plugin that $fault: one line naming it, the segment and the signal" \
    grep -Eq "^zembrat-report: plugin faulty-[a-z]+ \('$faulty/$fault.so'\) was ended by signal 11 \(Segmentation fault\) drawing \(-?[0-9]+, -?[0-9]+\)-\(-?[0-9]+, -?[0-9]+\)$" \
    "$work/err"
  check "a plugin that $fault: one line only" test "$(wc -l <"$work/err")" -eq 1
  check "a plugin that $fault: the previous output untouched" \
    test "$(cat "$work/kept.json")" = "the previous report"
  check "a plugin that $fault: no picture written" test ! -e "$work/new.png"
done

# Plugins that misbehave without a crash, in one process and in several: what one prints
# never reaches the results, an end before its process is done fails the sweep in one line
# (exit 1, the previous output untouched, no temporary file left), a process it leaves
# holding the descriptors open is not waited for, and standard streams it closes are the
# program's again.
while IFS='|' read -r fault name status pattern; do
  for processes in 1 2; do
    what="a plugin that $fault, $processes process(es)"
    mkdir -p "$work/outputs" && echo "the previous report" >"$work/outputs/kept.json"
    started=$SECONDS
    timeout 180 "$report" sweep --plugin "$faulty/$fault.so" --primitives "$name,runs" \
      --lengths 10,100,800 --rounds 3 --quiet --processes "$processes" --format json \
      >"$work/stdout" 2>"$work/err"
    seen=$?
    took=$((SECONDS - started))
    check "$what: exit $status" test "$seen" -eq "$status"
    # (A sanitized sweep on a slow machine has taken 28 s: the bound is loose, the helper's
    # time far past it.)
    check "$what: within 90 s, not its helper's 120 ($took s)" test "$took" -lt 90
    if [ "$status" -eq 0 ]; then
      check "$what: standard output is the JSON alone" \
        python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$work/stdout"
    else
      "$report" sweep --plugin "$faulty/$fault.so" --primitives "$name,runs" \
        --lengths 10,100,800 --rounds 3 --quiet --processes "$processes" \
        --output "$work/outputs/kept.json" 2>/dev/null
      check "$what: one line, naming what ended" \
        test "$(wc -l <"$work/err")" -eq 1 -a "$(grep -cE "$pattern" "$work/err")" -eq 1
      check "$what: the previous output untouched" \
        test "$(cat "$work/outputs/kept.json")" = "the previous report"
      check "$what: no temporary file left" test "$(ls "$work/outputs")" = "kept.json"
    fi
    rm -rf "$work/outputs"
  done
done <<EOF
prints|faulty-prints|0|
exits|faulty-exits|1|^zembrat-report: plugin faulty-exits \('.*/exits.so'\) ended its process \(status 0\) drawing \(
exits_late|faulty-exits-late|1|^zembrat-report: measuring process 1/[12] ended with status 2 before it handed back its samples$
forks|faulty-forks|0|
closes_streams|faulty-closes-streams|0|
EOF
pkill -KILL -f "$faulty/forks.so"

# Code that crashes or never returns as the plugin loads, and a draw that never ends: each is
# tried in a child first and named in one line, exit 1, within its deadline, even for --list.
while IFS='|' read -r fault command pattern; do
  {
    read -ra words <<<"$command"
    echo "the previous report" >"$work/kept.json"
    started=$SECONDS
    timeout 60 "$report" sweep --plugin "$faulty/$fault.so" "${words[@]}" \
      --output "$work/kept.json" 2>"$work/err"
    status=$?
    check "a plugin that $fault, sweep $command: exit 1" test "$status" -eq 1
    check "a plugin that $fault, sweep $command: within 20 s" test $((SECONDS - started)) -lt 20
    check "a plugin that $fault, sweep $command: one line naming it" \
      test "$(wc -l <"$work/err")" -eq 1 -a "$(grep -cE "$pattern" "$work/err")" -eq 1
    check "a plugin that $fault, sweep $command: the previous output untouched" \
      test "$(cat "$work/kept.json")" = "the previous report"
  }
done <<EOF
crashes_loading|--list|^zembrat-report: plugin '.*crashes_loading.so' was ended by signal 11 \(Segmentation fault\) starting$
crashes_loading|--lengths 10,100,800 --rounds 2 --quiet|^zembrat-report: plugin '.*crashes_loading.so' was ended by signal 11 \(Segmentation fault\) starting$
sleeps_loading|--list|^zembrat-report: plugin '.*sleeps_loading.so' made no progress for 5 s starting, and was ended$
EOF
echo "the previous report" >"$work/kept.json"
timeout 60 "$report" sweep --plugin "$faulty/hangs.so" "${quick[@]}" --output "$work/kept.json" \
  2>"$work/err"
check "a plugin whose drawing never ends: exit 1" test "$?" -eq 1
check "a plugin whose drawing never ends: named with its segment" grep -qE \
  "^zembrat-report: plugin faulty-hangs \('.*hangs.so'\) made no progress for 5 s drawing \(" \
  "$work/err"

# A crash once the check is over, in a measuring process: named with what it was measuring.
if [ "$build" = plain ]; then
  for processes in 1 2; do
    "$report" sweep --plugin "$faulty/crashes_late.so" --primitives faulty-crash-late,runs \
      --lengths 10,100 --rounds 3 --quiet --processes "$processes" >/dev/null 2>"$work/err"
    check "a plugin that crashes late, $processes process(es): exit 1" test "$?" -eq 1
    check "a plugin that crashes late, $processes process(es): one line naming what it measured" \
      grep -qxE "zembrat-report: measuring process 1/$processes was ended by signal 11 \(Segmentation fault\) measuring faulty-crash-late at (10|100)" \
      "$work/err"
  done
fi

# A plugin whose drawing never ends, and a TERM to the sweep while its check runs: the check's
# child is tied to the sweep's life, and ends with it rather than spin on under init.
"$report" sweep --plugin "$faulty/hangs.so" "${quick[@]}" --output "$work/hangs.json" \
  2>/dev/null &
sweep=$!
for _ in $(seq 50); do
  pgrep -P "$sweep" -f "$faulty/hangs.so" >/dev/null && break
  sleep 0.1
done
check "a hanging plugin's check is running" pgrep -P "$sweep" -f "$faulty/hangs.so"
kill -TERM "$sweep"
wait "$sweep"
for _ in $(seq 20); do
  pgrep -f "$faulty/hangs.so" >/dev/null || break
  sleep 0.1
done
check "a TERM to the sweep ends its plugin's check too" test -z "$(pgrep -f "$faulty/hangs.so")"
pkill -KILL -f "$faulty/hangs.so"

# A measuring process whose plugin ignores TERM ends all the same when the sweep is killed.
"$report" sweep --plugin "$faulty/ignores_term.so" --primitives faulty-ignores-term \
  --rounds 500 --processes 2 --quiet >/dev/null 2>&1 &
sweep=$!
for _ in $(seq 50); do
  measuring=$(pgrep -P "$sweep" | head -n 1)
  [ -n "$measuring" ] && grep -q ZEMBRAT_MEASURING_PROCESS "/proc/$measuring/environ" 2>/dev/null &&
    break
  measuring=""
  sleep 0.1
done
check "a plugin that ignores TERM: its measuring process runs" test -n "$measuring"
kill -KILL "$sweep"
wait "$sweep" 2>/dev/null
for _ in $(seq 20); do
  kill -0 "$measuring" 2>/dev/null || break
  sleep 0.1
done
check "a plugin that ignores TERM: its measuring process ends with the killed sweep" \
  sh -c "! kill -0 $measuring 2>/dev/null"
kill -KILL "$measuring" 2>/dev/null

# A plugin built for the first interface is measured as it always was.
"$report" sweep --plugin "$faulty/first_abi.so" --primitives runs "${quick[@]}" --format json \
  --output "$work/first.json"
check "a plugin of the first interface is measured, its lines one a call" \
  python3 - "$work/first.json" <<'PY'
import json, sys
entry = next(e for e in json.load(open(sys.argv[1]))["sweep"] if e["name"] == "first-abi")
assert entry["fit"]["per_pixel_ns"] > 0 and entry["pitch_bytes"] == 1088, entry
PY

# The example's own Makefile, with the pkg-config file, builds both plugins the lab takes; the
# path plugin, on a raster of 32-bit pixels, draws the chart's series whole at width 3 and is
# ranked beside Qt and cairo there.
cp "$example_source/my_line.c" "$example_source/my_path.c" "$example_source/Makefile" "$work/"
PKG_CONFIG_PATH=$pc_dir make -s -C "$work" >/dev/null
check "the example's Makefile builds them" test -f "$work/my_line.so" -a -f "$work/my_path.so"
"$report" sweep --plugin "$work/my_path.so" --primitives qt,cairo --workload chart --width 1,3 \
  --lengths 5,20,100 --rounds 3 --processes 2 --quiet --format json --output "$work/path.json"
check "the path plugin is ranked beside Qt and cairo at width 3, on 4-byte pixels" \
  python3 - "$work/path.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
ranked = {e["primitive"] for k in report["ranking"] if k["family"] == "3 px" for e in k["entries"]}
assert ranked == {"my-path", "qt", "cairo"}, ranked
entry = next(e for e in report["sweep"] if e["name"] == "my-path" and e["family"] == "3 px")
assert entry["stroke"]["width"] == 3 and entry["pitch_bytes"] == 4160, entry
PY
(cd "$work" && "$report" sweep --plugin my_line.so --list) >"$work/list"
check "a plugin named without a folder is taken from the working folder" \
  grep -q '^my-line ' "$work/list"
# A plugin whose set-up changes the working folder leaves the measuring processes theirs.
(cd "$faulty" && "$report" sweep --plugin changes_folder.so --primitives faulty-folder,runs \
  --lengths 10,100 --rounds 2 --processes 3 --quiet --output "$work/folder.json")
check "a plugin that changes the working folder: every process finds it" \
  test -s "$work/folder.json"

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
