#!/usr/bin/env bash
# The report binary's exit statuses where only a real process shows them: results sent to a
# full disk or to a closed standard output fail the run, with one line on standard error.
#   tests/report/exit-status.sh build/src/zembrat-report
set -uo pipefail
report=${1:?usage: $0 ZEMBRAT_REPORT_BINARY}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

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

expect "results written" 0 sh -c '"$0" --rounds 1 >/dev/null' "$report"
expect "results to a full disk" 1 sh -c '"$0" --rounds 1 >/dev/full' "$report"
expect "JSON to a full disk" 1 sh -c '"$0" --rounds 1 --format json >/dev/full' "$report"
expect "standard output closed" 1 sh -c '"$0" --rounds 1 >&-' "$report"
expect "standard output closed, PNG asked for" 1 \
  sh -c '"$0" --rounds 1 --png "$1" >&-' "$report" "$work/lines.png"
expect "a usage error" 2 sh -c '"$0" --rounds 0 >/dev/null' "$report"

# The PNG written while standard output was closed holds the image, not the results.
if ! head -c 8 "$work/lines.png" | od -An -c | grep -q 'P   N   G'; then
  echo "FAIL the PNG written with standard output closed is not a PNG" >&2
  failures=$((failures + 1))
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
