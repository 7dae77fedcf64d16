#!/usr/bin/env bash
# The report binary where only a real process shows it: results sent to a full disk or to a
# closed output fail the run with one line on standard error and leave the old file as it was;
# closed standard error, signals, planted links, standard input and output as '-'.
#   tests/cli/exit-status.sh build/src/zembrat-report
set -uo pipefail
report=${1:?usage: $0 ZEMBRAT_REPORT_BINARY}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/cli/checks.sh
source "$(dirname "$0")/checks.sh"

expect() {  # description, expected status, command...
  local description=$1 expected=$2
  shift 2
  "$@" 2>"$work/err"
  local status=$?
  local lines  # warnings of a noisy machine aside
  lines=$(grep -vc '^zembrat-report: warning: ' "$work/err")
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL $description: exit status $status, expected $expected" >&2
    failures=$((failures + 1))
  elif [ "$expected" -ne 0 ] && [ "$lines" -ne 1 ]; then
    echo "FAIL $description: $lines lines on standard error, expected one" >&2
    failures=$((failures + 1))
  else
    echo "ok   $description (exit $status)"
  fi
}

# What streams and statuses show needs one quick process, not a measurement.
quick=(--rounds 1 --warmup 0 --mode short --method digital --processes 1)

expect "results written" 0 sh -c '"$0" --rounds 1 >/dev/null' "$report"
expect "results to a full disk" 1 sh -c '"$0" "$@" >/dev/full' "$report" "${quick[@]}"
expect "JSON to a full disk" 1 sh -c '"$0" "$@" --format json >/dev/full' "$report" "${quick[@]}"
expect "standard output closed" 1 sh -c '"$0" "$@" >&-' "$report" "${quick[@]}"
expect "standard output closed, PNG asked for" 1 \
  sh -c '"$0" "$@" >&-' "$report" "${quick[@]}" --png "$work/lines.png"
expect "a usage error" 2 sh -c '"$0" --rounds 0 >/dev/null' "$report"

# The PNG written while standard output was closed holds the image, not the results.
if ! head -c 8 "$work/lines.png" | od -An -c | grep -q 'P   N   G'; then
  echo "FAIL the PNG written with standard output closed is not a PNG" >&2
  failures=$((failures + 1))
fi


# Standard error closed: the output file must not take its descriptor and the warnings.
"$report" "${quick[@]}" --format json --output "$work/closed-err.json" 2>&-
check "with standard error closed the output holds JSON alone" \
  python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$work/closed-err.json"

# '-' is standard output, and compare reads a report from standard input.
"$report" "${quick[@]}" --format json --output - >"$work/dash.json" 2>/dev/null
check "--output - writes standard output" grep -q '"document": "run"' "$work/dash.json"
check "no file named -" test ! -e ./-
expect "compare - reads standard input" 0 \
  sh -c '"$0" compare - "$1" <"$1" >/dev/null' "$report" "$work/dash.json"
expect "compare refuses a FIFO without waiting on it" 2 \
  sh -c 'mkfifo "$1/fifo"; timeout 5 "$0" compare "$1/fifo" "$1/dash.json"' "$report" "$work"
expect "compare refuses /dev/zero" 2 timeout 5 "$report" compare /dev/zero "$work/dash.json"

# A report of more values than any holds, under a memory limit too small to build it: refused in
# one line before it is built, exit 2, not a crash.
python3 - "$work/huge.json" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write('{"document": "run", "schema": 2, "results": [{"method": "digital", '
            '"mode": "long", "samples_ms": [')
    f.write(",".join(["1"] * 30_000_000))
    f.write("]}]}")
PY
if sh -c 'ulimit -v 700000 && "$0" --version' "$report" >/dev/null 2>&1; then
  expect "a huge report under a memory limit" 2 \
    sh -c 'ulimit -v 700000 && "$0" compare "$1" "$1"' "$report" "$work/huge.json"
  check "says so" grep -q 'more than 8388608 values' "$work/err"
else
  echo "skipped: this build cannot start under a memory limit (a sanitizer's)"
fi
rm -f "$work/huge.json"

# A file whose name starts with -- is written where the option says so with =.
expect "--output=--odd-name" 0 sh -c 'cd "$1" && "$0" sweep --list --output=--odd-name' \
  "$report" "$work"
check "writes that file" test -s "$work/--odd-name"
expect "--plot --quiet" 2 sh -c 'cd "$1" && "$0" sweep --plot --quiet' "$report" "$work"
check "writes no file named --quiet" test ! -e "$work/--quiet"

# A time limit bounds the rounds asked for as well as the ones added.
expect "--time-limit with many rounds asked for" 0 timeout 60 "$report" --precision 0.001 \
  --time-limit 1 --rounds 10000 --mode short --method digital --format json \
  --output "$work/limited.json"
check "stops well short of them" python3 -c '
import json, sys
rows = json.load(open(sys.argv[1]))["results"]
sys.exit(0 if all(len(r["samples_ms"]) < 10000 for r in rows) else 1)' "$work/limited.json"

# A target that is this program's own standard output is written through it, never replaced.
printf 'old log\n' >"$work/run.log"
expect "--output /dev/stdout appended to a log" 0 \
  sh -c '"$0" sweep --list --format csv --output /dev/stdout >>"$1"' "$report" "$work/run.log"
check "the log keeps its earlier lines" test "$(head -n 1 "$work/run.log")" = "old log"
check "and the list follows them" grep -q '^name,kind,' "$work/run.log"
expect "--export-json /dev/stdout beside the table on standard output" 2 \
  sh -c '"$0" sweep --list --export-json /dev/stdout >"$1"' "$report" "$work/both.out"
check "which says both would write standard output" \
  grep -q 'would both write standard output' "$work/err"
check "/dev/stdout into a pipe is standard output" \
  sh -c '"$0" sweep --list --format csv --output /dev/stdout | grep -q "^name,kind,"' "$report"
expect "--output /dev/stderr" 2 "$report" sweep --list --output /dev/stderr

# A closed pipe and a file size limit are write errors, with nothing left behind.
mkdir "$work/pipe"
"$report" "${quick[@]}" --export-json "$work/pipe/x.json" 2>"$work/err" | true
status=${PIPESTATUS[0]}
check "a closed pipe fails the run (exit 1, not a signal)" test "$status" -eq 1
check "in one line" test "$(grep -vc '^zembrat-report: warning: ' "$work/err")" -eq 1
check "leaving no temporary file" test -z "$(ls -A "$work/pipe")"
mkdir "$work/limit"
(ulimit -f 1 && "$report" "${quick[@]}" --format json --output "$work/limit/big.json") \
  2>"$work/err"
status=$?
check "a file size limit fails the run (exit 1, not a signal)" test "$status" -eq 1
check "naming the file" grep -q "cannot write '$work/limit/big.json'" "$work/err"
check "leaving no temporary file" test -z "$(ls -A "$work/limit")"

# Interrupted, terminated or signalled, in one process or several, with the lab's own X server
# or without: the report ends by the signal (128 + N to a shell, so a loop of sweeps stops),
# says so in one line at most, and leaves no temporary file, X cookie or process behind. A
# Ctrl-C reaches the whole process group, as the terminal sends it. Each sweep starts as a
# terminal starts a job, in a group of its own and not ignoring SIGINT (a script's background
# job does, and a program keeps an ignore it was started with).
signalled() {  # signal, to the group or not, sweep arguments...
  local signal=$1 group=$2 folder
  shift 2
  folder=$(mktemp -d "$work/signalled.XXXX")
  set -m
  env -u DISPLAY TMPDIR="$folder" "$report" sweep "$@" --output "$folder/lab.json" \
    2>"$work/err" &
  local pid=$!
  set +m
  sleep 0.5
  if [ "$group" = group ]; then kill -s "$signal" -- "-$pid"; else kill -s "$signal" "$pid"; fi
  wait "$pid"
  local status=$?
  sleep 0.2
  local what="SIG$signal to the $group, sweep $*"
  check "$what: ends by it (exit $status)" test "$status" -eq $((128 + $(kill -l "$signal")))
  check "$what: one line at most" test "$(grep -vc '^zembrat-report: warning: ' "$work/err")" -le 1
  check "$what: nothing left in the output's folder" test -z "$(ls -A "$folder")"
  check "$what: no process left" test -z "$(pgrep -f "$folder/lab.json")"
}
slow=(--rounds 200 --primitives digital)
for signal in INT TERM USR1 ALRM; do
  signalled "$signal" process "${slow[@]}" --processes 1
done
signalled INT group "${slow[@]}" --processes 1
signalled INT group "${slow[@]}" --processes 3
signalled TERM process "${slow[@]}" --processes 3
if command -v Xvfb >/dev/null; then
  signalled INT group --rounds 200 --primitives digital,x11 --processes 1
  signalled INT group --rounds 200 --primitives digital,x11 --processes 3
fi

# Started ignoring SIGHUP, as nohup starts it, the sweep and its measuring processes go on
# ignoring it: a hangup to the whole group ends nothing.
set -m
(trap '' HUP && exec "$report" sweep --rounds 20 --primitives digital --processes 3 \
  --output "$work/nohup.json" 2>/dev/null) &
pid=$!
set +m
sleep 1
kill -s HUP -- "-$pid"
wait "$pid"
check "an inherited ignore of SIGHUP is kept (exit $?)" test -s "$work/nohup.json"

# On a terminal of 60 columns the progress bar stays short of the last column, so it never
# wraps into the scrollback.
if command -v script >/dev/null; then
  script -qfec "stty cols 60 rows 20; '$report' sweep --processes 1 --rounds 40 --primitives digital,plain \
    --lengths 1,10,100 --output '$work/lab.txt'" /dev/null >"$work/terminal" 2>&1
  # The bar's lines, the noise warnings of a busy machine aside.
  widest=$(tr '\r' '\n' <"$work/terminal" | sed 's/\x1b\[K//g' | grep -v '^zembrat-report:' |
    awk '{ if (length($0) > widest) widest = length($0) } END { print widest + 0 }')
  check "a progress bar was shown on the terminal" grep -q 'round' "$work/terminal"
  check "its lines fit 59 columns of 60 (widest $widest)" test "$widest" -le 59
else
  echo "skipped: no script(1) for a pseudo-terminal"
fi

# Root only: a full disk of its own, and links planted by another user.
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the full-disk and planted-link checks need root"
else
  disk="$work/disk"
  mkdir "$disk"
  if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
    echo "skipped: the full-disk checks cannot mount a tmpfs here"
  else
    trap 'umount "$disk" 2>/dev/null; rm -rf "$work"' EXIT
    echo 'the old results' >"$disk/old.json"
    cp "$disk/old.json" "$work/old.json"
    head -c 100000 /dev/zero >"$disk/filler" 2>/dev/null
    expect "JSON to a full disk" 1 "$report" "${quick[@]}" --format json --output "$disk/old.json"
    check "the message names the file and the cause" \
      grep -q "cannot write '$disk/old.json': No space left on device" "$work/err"
    check "the old file is as it was" cmp -s "$disk/old.json" "$work/old.json"
    expect "a PNG to a full disk" 1 "$report" "${quick[@]}" --png "$disk/surface.png" \
      --format json --output "$work/kept.json"
    check "the PNG's failure names it" grep -q "$disk/surface.png" "$work/err"
    check "the results are written all the same" grep -q '"document": "run"' "$work/kept.json"
    expect "a sweep to a full disk" 1 \
      "$report" sweep --processes 1 --rounds 1 --warmup 0 --primitives digital \
      --output "$disk/lab.json"
    expect "a sweep's chart to a full disk" 1 "$report" sweep --processes 1 --rounds 1 --warmup 0 \
      --primitives digital,plain --lengths 10,20,40 --format json --output "$work/lab.json" \
      --plot "$disk/lab.png"
    check "the chart's failure names it" grep -q "$disk/lab.png" "$work/err"
    check "the sweep's results are written all the same" \
      grep -q '"document": "sweep"' "$work/lab.json"
    # PLplot draws through a temporary file: with no room for it, the chart fails alone.
    mkdir "$work/tmp"
    if mount -t tmpfs -o size=8k tmpfs "$work/tmp" 2>/dev/null; then
      for fill in small full; do
        [ "$fill" = full ] && head -c 8192 /dev/zero >"$work/tmp/filler" 2>/dev/null
        expect "a chart with a $fill temporary folder" 1 env TMPDIR="$work/tmp" "$report" sweep \
          --rounds 1 --warmup 0 --primitives digital,plain --lengths 10,20,40 --format json \
          --output "$work/tmp-$fill.json" --plot "$work/tmp-$fill.png"
        check "names the chart" grep -q -- "--plot '$work/tmp-$fill.png'" "$work/err"
        check "writes no chart" test ! -e "$work/tmp-$fill.png"
        check "keeps the results" grep -q '"document": "sweep"' "$work/tmp-$fill.json"
      done
      umount "$work/tmp"
    fi
    # One free page: the file is cut off there, and the failure must still be seen.
    rm "$disk/filler"
    head -c $((60 * 1024)) /dev/zero >"$disk/filler"
    expect "JSON to a disk with one page free" 1 \
      "$report" "${quick[@]}" --format json --output "$disk/old.json"
    check "no temporary file is left on the full disk" \
      test "$(ls -A "$disk" | sort | tr '\n' ' ')" = "filler old.json "
    umount "$disk"
  fi

  shared="$work/shared"
  mkdir -m 1777 "$shared"
  echo 'secret' >"$work/victim"
  chmod 600 "$work/victim"
  ln -s "$work/victim" "$shared/planted.json"
  chown -h nobody "$shared/planted.json"
  expect "a link another user planted in a sticky folder" 2 \
    "$report" "${quick[@]}" --format json --output "$shared/planted.json"
  check "the file it names is untouched" grep -qx secret "$work/victim"
  ln -s "$work/mine.json" "$shared/own.json"
  expect "a link of one's own there is followed" 0 \
    "$report" "${quick[@]}" --format json --output "$shared/own.json"
  check "and writes the file it names" grep -q '"document": "run"' "$work/mine.json"
  # A planted link to a folder, in the middle of the path: checked as one at its end is.
  mkdir "$work/elsewhere"
  echo 'theirs' >"$work/elsewhere/out.json"
  ln -s "$work/elsewhere" "$shared/evil"
  chown -h nobody "$shared/evil"
  expect "a planted link to a folder in the middle of the path" 2 \
    "$report" "${quick[@]}" --format json --output "$shared/evil/out.json"
  check "the file in the folder it names is untouched" grep -qx theirs "$work/elsewhere/out.json"
fi

# A folder moved away during the run: the write fails rather than hide the results in it.
mkdir "$work/moving"
"$report" sweep --processes 1 --rounds 100 --primitives digital --output "$work/moving/lab.json" \
  2>"$work/err" &
pid=$!
sleep 0.5
mv "$work/moving" "$work/moved"
wait "$pid"
check "a folder moved during the run fails the write (exit $?)" \
  grep -q "was moved or removed during the run" "$work/err"
check "and leaves nothing in it" test -z "$(ls -A "$work/moved")"

# One's own geometry: measured as a workload of its own and ranked; a line that is no
# polyline, points outside the raster for an entry that does not clip, and a file too large
# to keep are each one line and exit 2, the earlier results untouched.
printf '# a series\n10.5,500.5 20,510 30,490.5 40,505\n600,20 610,40 620,30\n' >"$work/mine.txt"
geometry=(sweep --processes 1 --rounds 2 --primitives runs,qt --quiet --format json)
expect "a geometry of one's own" 0 \
  "$report" "${geometry[@]}" --geometry "$work/mine.txt" --output "$work/geometry.json"
check "is measured as the geometry workload and ranked" python3 - "$work/geometry.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
assert report["settings"]["workload"] == "geometry", report["settings"]
assert report["settings"]["geometry_file"].endswith("mine.txt")
# Both ranked; which comes first is a timing, and under the sanitizers our own code is the slower.
assert sorted(e["primitive"] for e in report["ranking"][0]["entries"]) == ["qt", "runs"]
assert all(len(e["points"]) == 1 for e in report["sweep"])
PY
printf '10,10 20,20\n30,30 40;40\n' >"$work/bad.txt"
printf '10,10 1500,20\n' >"$work/outside.txt"
head -c $((9 << 20)) /dev/zero | tr '\0' 7 >"$work/huge.txt"
for bad in "bad.txt|line 2: '40;40' is no point" \
  "outside.txt|lies outside the 1024 by 1024 raster, and digital draws inside it only" \
  "huge.txt|more than 8 MiB"; do
  expect "a geometry ${bad%%|*}" 2 "$report" "${geometry[@]}" --primitives runs,digital \
    --geometry "$work/${bad%%|*}" --output "$work/geometry.json"
  check "says ${bad#*|}" grep -q "${bad#*|}" "$work/err"
  check "and leaves the earlier results" grep -q '"geometry"' "$work/geometry.json"
done

# A saved sweep's chart drawn again for the entries asked; a file that is no sweep, an entry it
# lacks and another workload are each one line and exit 2, with no chart written.
"$report" sweep --processes 1 --rounds 2 --primitives runs,limit,digital --lengths 10,20,40 \
  --quiet --format json --output "$work/saved.json"
expect "a saved sweep's chart, for two entries" 0 \
  "$report" plot "$work/saved.json" --primitives runs,limit --output "$work/two.png"
check "is a PNG" sh -c "head -c 8 '$work/two.png' | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a'"
for bad in "$work/geometry.json|--primitives|cairo|no entry cairo" \
  "$work/err|--primitives|runs|not JSON" \
  "$work/saved.json|--workload|chart|not chart"; do
  IFS='|' read -r file option value says <<<"$bad"
  rm -f "$work/none.png"
  expect "plot of $(basename "$file") $option $value" 2 \
    "$report" plot "$file" "$option" "$value" --output "$work/none.png"
  check "says $says" grep -q "$says" "$work/err"
  check "and writes no chart" test ! -e "$work/none.png"
done

# A time limit: as many rounds as fit in what the command has left of it, shared by the
# processes, but never fewer than the intervals need, and the sweep ends near it (a loose bound:
# a shared machine may stretch a round).
started=$SECONDS
"$report" sweep --time-limit 2 --processes 2 --primitives digital,runs --lengths 10,100 --quiet \
  --format json --output "$work/timed.json"
took=$((SECONDS - started))
check "a sweep with --time-limit 2 ends near it ($took s)" test "$took" -lt 18
check "and measures at least the rounds its intervals need, and more where they fit" \
  python3 - "$work/timed.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
rounds = report["rounds_by_process"]
assert len(rounds) == 2 and min(rounds) >= 2 and report["settings"]["time_limit_s"] == 2, rounds
PY

# The longest names a folder takes are written, the temporary file named to fit.
long=$(printf 'n%.0s' $(seq 250)).json
expect "a file name of 255 bytes" 0 "$report" "${quick[@]}" --output "$work/$long"
check "is written" test -s "$work/$long"

echo "$failures failed"
[ "$failures" -eq 0 ]
