#!/usr/bin/env bash
# The manual pages document the options --help lists, and no other: every option of every
# command's --help is an item of its program's OPTIONS section, and every item there is an
# option some --help lists; and the manual in docs/ names each. Run with the two programs, the
# manual pages' source folder and the docs folder.
set -uo pipefail
report=$1
window=$2
manuals=$3
failures=0

# The options a help text lists: the first words of its option lines, long names only.
help_options() {
  sed -nE 's/^  (-h,)?(--[a-z][a-z-]*).*/\2/p' | sort -u
}

# The options a manual page's OPTIONS section gives as items: the lines after each .TP, with
# roff's escaped hyphens made plain.
manual_options() {
  sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' "$1" |
    awk 'item { print; item = 0 } /^\.TP/ { item = 1 }' |
    sed 's/\\-/-/g' | grep -oE -- '--[a-z][a-z-]*' | sort -u
}

compare_lists() {
  local program=$1 listed=$2 documented=$3
  local missing extra
  missing=$(comm -23 "$listed" "$documented")
  extra=$(comm -13 "$listed" "$documented")
  if [ -n "$missing" ]; then
    echo "FAIL: $program's manual page lacks what --help lists:" $missing
    failures=$((failures + 1))
  fi
  if [ -n "$extra" ]; then
    echo "FAIL: $program's manual page documents what no --help lists:" $extra
    failures=$((failures + 1))
  fi
  if [ -z "$missing$extra" ]; then
    echo "ok: $program: $(wc -l <"$listed") options, the same in --help and the manual page"
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  "$report" --help
  for command in run sweep compare plot html "history add" "history list" "history regressions" \
    "history html"; do
    # shellcheck disable=SC2086 # a command of two words, split as meant
    "$report" $command --help
  done
} | help_options >"$work/report-help"
manual_options "$manuals/zembrat-report.1.in" >"$work/report-manual"
compare_lists zembrat-report "$work/report-help" "$work/report-manual"

"$window" --help | sed -E 's/^  -h, --help/  --help/' | help_options >"$work/window-help"
manual_options "$manuals/zembrat.1.in" >"$work/window-manual"
compare_lists zembrat "$work/window-help" "$work/window-manual"

# And the manual in docs/ names each of them somewhere.
if [ -n "${4:-}" ]; then
  undocumented=""
  for option in $(cat "$work/report-help" "$work/window-help"); do
    grep -qE -- "$option([^a-z-]|\$)" "$4"/*.md || undocumented="$undocumented $option"
  done
  if [ -n "$undocumented" ]; then
    echo "FAIL: the manual in docs/ names none of:$undocumented"
    failures=$((failures + 1))
  else
    echo "ok: every option --help lists is in the manual in docs/"
  fi
fi

[ "$(wc -l <"$work/report-help")" -gt 20 ] || {
  echo "FAIL: zembrat-report's --help listed too few options to be read"
  failures=$((failures + 1))
}
exit $((failures > 0))
