#!/usr/bin/env bash
# The window's exit statuses where only a real process shows them: no display is one line and
# exit 1 (not Qt's abort), an unknown argument is a usage error with or without a display, and
# Qt's own options are Qt's.
#   tests/ui/arguments-check.sh build/src/zembrat
set -uo pipefail
zembrat=${1:?usage: $0 ZEMBRAT_BINARY}
err=$(mktemp)
trap 'rm -f "$err"' EXIT
failures=0

expect() {  # description, expected status, expected text on standard error, command...
  local description=$1 expected=$2 text=$3
  shift 3
  timeout 20 "$@" >/dev/null 2>"$err"
  local status=$?
  if [ "$status" -ne "$expected" ] || ! grep -qF -- "$text" "$err" ||
    [ "$(grep -vc 'QStandardPaths' "$err")" -ne 1 ]; then
    echo "FAIL $description: exit status $status, expected $expected and one line with '$text':" >&2
    cat "$err" >&2
    failures=$((failures + 1))
  else
    echo "ok   $description (exit $status)"
  fi
}

no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
expect "no display" 1 "zembrat: no display:" "${no_display[@]}" "$zembrat"
expect "an unreachable display" 1 "zembrat: could not connect to display :97" \
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97 "$zembrat"
expect "a platform Qt does not have" 1 'Could not find the Qt platform plugin "nosuch"' \
  "${no_display[@]}" "$zembrat" -platform nosuch
expect "an unknown argument" 2 "zembrat: unknown argument '--bogus'" \
  env QT_QPA_PLATFORM=offscreen "$zembrat" --bogus
expect "Qt's -platform is taken, the rest refused" 2 "zembrat: unknown argument 'extra'" \
  "${no_display[@]}" "$zembrat" -platform offscreen extra
expect "an unknown argument without a display" 2 "zembrat: unknown argument '--bogus'" \
  "${no_display[@]}" "$zembrat" --bogus
expect "an unknown argument with an unreachable display" 2 "zembrat: unknown argument '-x'" \
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97 "$zembrat" -style=fusion -x
expect "Qt's options with their values are Qt's" 1 "zembrat: could not connect to display :97" \
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$zembrat" --display :97 -style fusion -reverse

# A scale factor that is no sane number is said in one line, and the window goes on at 1: here
# it then finds no display, its second line.
for factor in 0 -1 nan inf 1000 8.5 abc $'1\e[2J'; do
  QT_SCALE_FACTOR=$factor timeout 20 "${no_display[@]}" "$zembrat" >/dev/null 2>"$err"
  status=$?
  if [ "$status" -ne 1 ] || [ "$(grep -vc 'QStandardPaths' "$err")" -ne 2 ] ||
    ! grep -q "^zembrat: QT_SCALE_FACTOR '.*' is not a scale from 1 to 8; drawing the window at 1$" "$err" ||
    grep -q $'\e' "$err"; then
    echo "FAIL QT_SCALE_FACTOR=$factor: exit status $status:" >&2
    cat -v "$err" >&2
    failures=$((failures + 1))
  else
    echo "ok   QT_SCALE_FACTOR=$factor refused in one line (exit $status)"
  fi
done

echo "$failures failed"
[ "$failures" -eq 0 ]
