#!/usr/bin/env bash
# The report's HTML pages, drawn by Debian's chromium: the page of sweeps, a run and a comparison
# side by side, each command's own export, and a history's page, each checked by page-check.mjs;
# a label made to look like markup stays text; a file that is no document of ours is one line
# and exit 2, and leaves no page.
#   tests/page/page-check.sh REPORT
set -uo pipefail
report=${1:?usage: $0 REPORT}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/cli/checks.sh
source "$here/../cli/checks.sh"

if [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ] || [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "FAIL the page check needs Debian's chromium and playwright-core: run scripts/install-deps.sh" >&2
  exit 1
fi
browse() {  # page, screenshot, documents... [-- page, screenshot, documents...]
  node "$here/page-check.mjs" "$@" >"$work/browsed" 2>&1
  local status=$?
  sed 's/^/     /' "$work/browsed"
  return $status
}

quick=(--lengths 10,100 --rounds 2 --processes 2 --quiet --primitives digital,limit,wu,cairo)
run=(run --rounds 2 --processes 1 --format json --quiet)
# Markup in a label must reach the page as text: were it markup, the image would ask for x.png
# and its handler open a dialog, and page-check fails on either.
label='</script><img src=x.png onerror=alert(1)>'
"$report" sweep "${quick[@]}" --label "$label" --format json --output "$work/varied.json" \
  --export-html "$work/varied.html"
"$report" sweep "${quick[@]}" --workload slopes --format json --output "$work/slopes.json"
"$report" "${run[@]}" --output "$work/run.json"
"$report" compare "$work/varied.json" "$work/varied.json" --format json \
  --output "$work/comparison.json" --export-html "$work/comparison.html" 2>/dev/null
"$report" html "$work/varied.json" "$work/slopes.json" "$work/run.json" "$work/comparison.json" \
  --output "$work/all.html"
check "the label shown as it was given" grep -qF '\u003c/script>\u003cimg' "$work/all.html"
# One page, whichever command writes it: html of the saved JSON holds the same document.
"$report" html - <"$work/varied.json" >"$work/again.html"
check "html of a sweep's JSON is its own page" cmp -s "$work/varied.html" "$work/again.html"

db=$work/history.sqlite
"$report" history add "$work/run.json" --db "$db"
"$report" "${run[@]}" --label second --output "$work/run2.json"
"$report" history add "$work/run2.json" --db "$db"
"$report" history html --db "$db" --output "$work/history.html"
python3 - "$work/history.html" "$work/history.json" <<'PY'
import html.parser, sys
class Documents(html.parser.HTMLParser):
    inside, text = False, ""
    def handle_starttag(self, tag, attributes):
        self.inside = ("class", "zembrat-document") in attributes
    def handle_data(self, data):
        self.text += data if self.inside else ""
    def handle_endtag(self, tag):
        self.inside = False
parser = Documents()
parser.feed(open(sys.argv[1]).read())
open(sys.argv[2], "w").write(parser.text)
PY
check "the history's page holds every figure of both runs" python3 - "$work/history.json" \
  "$work/run.json" "$work/run2.json" <<'PY'
import json, sys
figures = json.load(open(sys.argv[1]))["figures"]
for run, path in enumerate(sys.argv[2:], start=1):
    kept = {(f["row"], f["column"]): f["value"] for f in figures if f["run"] == run}
    results = json.load(open(path))["results"]
    assert kept == {(r["method"], r["mode"]): r["median_ms"] for r in results}, (kept, results)
assert {f["run_name"] for f in figures if f["run"] == 2} == {"second"}
PY
# One browser for every page: two sweeps, a run and a comparison on one page, a sweep's own, a
# comparison's own, and a history's, each figure over its runs.
check "each page in a browser" browse \
  "$work/all.html" "$work/all.png" "$work/varied.json" "$work/slopes.json" "$work/run.json" \
  "$work/comparison.json" -- \
  "$work/varied.html" "$work/varied.png" "$work/varied.json" -- \
  "$work/comparison.html" "$work/comparison.png" "$work/comparison.json" -- \
  "$work/history.html" "$work/history.png" "$work/history.json"

expect_refused() {  # description, what the line says, html's arguments...
  local description=$1 says=$2
  shift 2
  "$report" html "$@" --output "$work/refused.html" >/dev/null 2>"$work/err"
  local seen=$?
  check "$description: exit 2" test "$seen" -eq 2
  check "$description: one line saying $says" \
    test "$(wc -l <"$work/err")" -eq 1 -a "$(grep -c "$says" "$work/err")" -eq 1
  check "$description: no page left" test ! -e "$work/refused.html"
}
printf 'not json' >"$work/text.json"
echo '{"document": "sweep", "schema": 99}' >"$work/newer.json"
echo '{"document": "spreadsheet"}' >"$work/other.json"
expect_refused "a file that is no JSON" "text.json' cannot go on a page: not a JSON object" \
  "$work/varied.json" "$work/text.json"
expect_refused "a sweep of another schema" "a sweep not of schema 4" "$work/newer.json"
expect_refused "a JSON of another program" "not a document of zembrat-report" "$work/other.json"
expect_refused "a file that is not there" "cannot" "$work/missing.json"
expect_refused "standard input twice" "standard input" - -

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
