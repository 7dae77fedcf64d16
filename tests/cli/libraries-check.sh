#!/usr/bin/env bash
# zembrat-report links few shared libraries (no Qt, no X11), and a command opens a library's
# module (and with it the library, its contexts and Mesa's compiler) only where a sweep takes
# that library's entries: what the dynamic loader says it opened, command by command.
#   tests/cli/libraries-check.sh ZEMBRAT_REPORT
set -uo pipefail
report=${1:?usage: $0 ZEMBRAT_REPORT}
most_linked=60
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

linked=$(ldd "$report" | wc -l)
[ "$linked" -le "$most_linked" ] || fail "zembrat-report links $linked shared libraries, more than $most_linked"

# The files the loader opened for a command: its needed libraries and what it dlopened.
opened() {
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" "$report" "$@" >/dev/null 2>"$work/err" ||
    fail "zembrat-report $*: $(cat "$work/err")"
  cat "$work"/loader.* 2>/dev/null | sed -n 's/.*file=\([^ ]*\) .*/\1/p' | sort -u
  rm -f "$work"/loader.*
}

libraries='zembrat/modules/[a-z0-9-]*\.so|libOSMesa|libLLVM|libcairo|libgd\.|libImlib2|libSDL2|libtiny|libX11|libQt6'
"$report" --rounds 3 --format json --output "$work/a.json" --quiet ||
  fail "a run to compare"
while IFS='|' read -r what arguments; do
  read -ra words <<<"$arguments"
  opened "${words[@]}" >"$work/opened"
  found=$(grep -E "$libraries" "$work/opened")
  [ -z "$found" ] || fail "$what opened $(echo $found)"
done <<EOF2
--version|--version
--help|--help
sweep --help|sweep --help
run|--rounds 1 --quiet
compare|compare $work/a.json $work/a.json
a sweep of our entries|sweep --primitives digital,runs,limit --lengths 10,20 --rounds 1 --processes 1 --quiet
EOF2

# Asked for, a library's module and the library come in.
opened sweep --primitives cairo --lengths 10,20 --rounds 1 --processes 1 --quiet >"$work/opened"
found=$(cat "$work/opened")
echo "$found" | grep -q 'zembrat/modules/cairo\.so' || fail "a sweep of cairo did not open its module"
echo "$found" | grep -q 'libcairo' || fail "a sweep of cairo did not open cairo"
echo "$found" | grep -qE 'libOSMesa|libLLVM' && fail "a sweep of cairo opened Mesa"

[ "$failures" -eq 0 ] && echo "zembrat-report links $linked libraries; modules open only when used"
exit $((failures > 0))
