#!/usr/bin/env bash
# The history of runs: three counted sweeps of one's own line, labelled v1, v2 and v3, where v3
# alone does more work; the history finds v3's step and no other. A file that is no database,
# a database of a newer schema and a document that is no run or sweep are each one line and
# their exit status, the database untouched.
#   tests/cli/history-check.sh REPORT PLUGIN_DIR
set -uo pipefail
report=${1:?usage: $0 REPORT PLUGIN_DIR}
plugins=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/cli/checks.sh
source "$(dirname "$0")/checks.sh"

counted=(sweep --counter instructions --primitives limit --lengths 10,20 --quiet --format json)
for version in v1 v2 v3; do
  line=steady.so
  [ "$version" = v3 ] && line=slower.so
  "$report" "${counted[@]}" --plugin "$plugins/$line" --label "$version" \
    --output "$work/$version.json"
done
db=$work/history/runs.sqlite
"$report" history add "$work/v1.json" "$work/v2.json" "$work/v3.json" --db "$db"
check "three sweeps added" test -s "$db"
"$report" history list --db "$db" --format json >"$work/list.json"
check "the list holds them, labelled" python3 - "$work/list.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["runs"]
assert [r["label"] for r in runs] == ["v1", "v2", "v3"], runs
PY
"$report" history regressions --db "$db" --format json >"$work/steps.json"
check "regressions name the plugin at v3, and no other entry or run" \
  python3 - "$work/steps.json" <<'PY'
import json, sys
steps = json.load(open(sys.argv[1]))["steps"]
assert steps and all(s["row"] == "history-line" and s["from"] == "v2" and s["to"] == "v3"
                     and s["worse"] for s in steps), steps
PY

expect_failure() {  # description, status, what the line says, database, history's words...
  local description=$1 status=$2 says=$3 database=$4
  shift 4
  cp "$database" "$work/before"
  "$report" history "$@" --db "$database" >/dev/null 2>"$work/err"
  local seen=$?
  check "$description: exit $status" test "$seen" -eq "$status"
  check "$description: one line saying $says" \
    test "$(wc -l <"$work/err")" -eq 1 -a "$(grep -c "$says" "$work/err")" -eq 1
  check "$description: the database untouched" cmp -s "$database" "$work/before"
}
echo '{"document": "comparison", "schema": 3}' >"$work/comparison.json"
expect_failure "a document that is no run or sweep" 2 "run report of schema 2 or sweep" "$db" \
  add "$work/v1.json" "$work/comparison.json"
echo "not a database" >"$work/text.sqlite"
expect_failure "a file that is no database" 1 "is not a history database" "$work/text.sqlite" \
  list
cp "$db" "$work/newer.sqlite"
python3 -c 'import sqlite3, sys; sqlite3.connect(sys.argv[1]).execute("PRAGMA user_version = 7")' \
  "$work/newer.sqlite"
expect_failure "a database of a newer schema" 1 "a history of schema 7" "$work/newer.sqlite" \
  add "$work/v1.json"

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
