#!/usr/bin/env bash
# Opens Zembrat in a real X window under Xvfb, clicks its three buttons as a person would and
# checks that each method's band shows its colour. With a second argument, saves a screenshot
# of the window there.
#   scripts/window-check.sh build/src/zembrat [docs/screenshot.png]
set -euo pipefail

binary=$(realpath "${1:?usage: $0 ZEMBRAT_BINARY [SCREENSHOT.png]}")
screenshot=${2:-}

if [ -z "${ZEMBRAT_UNDER_XVFB:-}" ]; then
  exec env ZEMBRAT_UNDER_XVFB=1 xvfb-run --auto-servernum --server-args='-screen 0 1024x768x24' \
    "$0" "$@"
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work  # Qt wants a private runtime folder
"$binary" &
app=$!
trap 'kill $app 2>/dev/null || true; rm -rf "$work"' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zembrat$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
# The window scales its whole layout by one factor; its width gives it away.
scale=$(awk -v width="$WIDTH" 'BEGIN { print width / 529 }')
at() { awk -v scale="$scale" -v origin="$1" -v offset="$2" \
  'BEGIN { printf "%d", origin + int(offset * scale + 0.5) }'; }

colour_at() {  # x y, in screen pixels
  import -window root "$work/screen.png"
  convert "$work/screen.png" -format \
    "%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]" info:
}

# Each band's first pixel, in surface coordinates: the surface sits at Image1's top-left,
# at its natural size.
surface_x=$(at "$X" 8)
check_band() {  # name, button centre x in the layout, pixel y on the surface, expected colour
  local name=$1 button_x=$2 pixel_y=$3 expected=$4
  xdotool mousemove --sync "$(at "$X" "$button_x")" "$(at "$Y" 256)" click 1
  local seen=""
  for _ in $(seq 1 40); do
    seen=$(colour_at $((surface_x + 50)) $((Y + pixel_y)))
    [ "$seen" = "$expected" ] && { echo "$name: ($seen) as expected"; return 0; }
    sleep 0.25
  done
  echo "$name: expected ($expected) at its band, saw ($seen)" >&2
  return 1
}

check_band "Traditional Lines" 88 50 "204,0,0"
check_band "Real Lines" 232 100 "255,0,0"
check_band "Digital Lines" 376 150 "0,204,0"

if [ -n "$screenshot" ]; then
  import -window "$window" "$screenshot"
  echo "saved $screenshot"
fi
echo "window check passed"
