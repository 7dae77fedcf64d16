#!/usr/bin/env bash
# With ZEMBRAT_REQUIRE_ALL_PRIMITIVES on, a machine without one of the line lab's optional
# libraries fails to configure, and the message names it: here pkg-config is shown every
# module but GD's.
#   tests/require-all-check.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?usage: $0 SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/pc"
for folder in $(pkg-config --variable pc_path pkg-config | tr ':' ' '); do
  [ -d "$folder" ] && cp -n "$folder"/*.pc "$work/pc/" 2>/dev/null
done
rm -f "$work/pc/gdlib.pc"

PKG_CONFIG_LIBDIR="$work/pc" cmake -S "$source_dir" -B "$work/build" -DBUILD_TESTING=OFF \
  -DZEMBRAT_BENCHMARKS=OFF -DZEMBRAT_REQUIRE_ALL_PRIMITIVES=ON >"$work/out" 2>&1
status=$?
if [ "$status" -eq 0 ]; then
  echo "FAIL configure passed without gdlib" >&2
  exit 1
fi
if ! grep -q "gdlib not found, which gd_line.cpp needs" "$work/out"; then
  echo "FAIL configure failed without naming gdlib:" >&2
  tail -20 "$work/out" >&2
  exit 1
fi
echo "ok   configure without gdlib fails and names it"

PKG_CONFIG_LIBDIR="$work/pc" cmake -S "$source_dir" -B "$work/build" \
  -DZEMBRAT_REQUIRE_ALL_PRIMITIVES=OFF >"$work/out" 2>&1 || {
  echo "FAIL configure without gdlib and without the requirement failed:" >&2
  tail -20 "$work/out" >&2
  exit 1
}
grep -q "no gdlib found; its entries are left out" "$work/out" || {
  echo "FAIL configure did not say it left GD out" >&2
  exit 1
}
echo "ok   without the requirement, GD is left out and configure says so"
echo "2 passed, 0 failed"
