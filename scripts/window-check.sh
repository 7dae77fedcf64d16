#!/usr/bin/env bash
# Opens Zembrat in a real X window under Xvfb, checks that it opens at its designed size, whole
# on the screen, clicks its three buttons as a person would and checks that each method's band
# shows its colour, one device pixel thick. With a second argument, saves a screenshot of the
# window there. QT_SCALE_FACTOR and ZEMBRAT_SCREEN (default 1024x768x24) try other screens.
#   scripts/window-check.sh build/src/zembrat [docs/screenshot.png]
set -euo pipefail

binary=$(realpath "${1:?usage: $0 ZEMBRAT_BINARY [SCREENSHOT.png]}")
screenshot=${2:-}

if [ -z "${ZEMBRAT_UNDER_XVFB:-}" ]; then
  exec env ZEMBRAT_UNDER_XVFB=1 xvfb-run --auto-servernum \
    --server-args="-screen 0 ${ZEMBRAT_SCREEN:-1024x768x24}" "$0" "$@"
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work  # Qt wants a private runtime folder
"$binary" &
app=$!
trap 'kill $app 2>/dev/null || true; rm -rf "$work"' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zembrat$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
# Below 1, where Qt paints no controls, the window opens at 1.
scale=$(awk -v asked="${QT_SCALE_FACTOR:-1}" 'BEGIN { print (asked < 1 ? 1 : asked) }')
at() {  # origin, offset in the designed layout: in device pixels
  awk -v scale="$scale" -v origin="$1" -v offset="$2" \
    'BEGIN { printf "%d", origin + int(offset * scale + 0.5) }'
}

# With this machine's fonts nothing needs the layout to grow: the designed client area.
expected_size="$(at 0 529)x$(at 0 338)"
if [ "${WIDTH}x${HEIGHT}" != "$expected_size" ]; then
  echo "the window is ${WIDTH}x${HEIGHT}, not the designed $expected_size" >&2
  exit 1
fi
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
if [ $((X + WIDTH)) -gt "$screen_width" ] || [ $((Y + HEIGHT)) -gt "$screen_height" ]; then
  echo "the window at $X,$Y does not fit on the ${screen_width}x${screen_height} screen" >&2
  exit 1
fi
echo "window: ${WIDTH}x${HEIGHT} at $X,$Y on a ${screen_width}x${screen_height} screen"

colour_at() {  # x y, in screen pixels
  import -window root "$work/screen.png"
  convert "$work/screen.png" -format \
    "%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]" info:
}

# Each band's first pixel, in surface coordinates: the surface sits at Image1's top-left, one
# surface pixel to one device pixel, so the pixel below it is still white.
surface_x=$(at "$X" 8)
check_band() {  # name, button centre x in the layout, pixel y on the surface, expected colour
  local name=$1 button_x=$2 pixel_y=$3 expected=$4
  xdotool mousemove --sync "$(at "$X" "$button_x")" "$(at "$Y" 256)" click 1
  local seen=""
  for _ in $(seq 1 40); do
    seen=$(colour_at $((surface_x + 50)) $((Y + pixel_y)))
    [ "$seen" = "$expected" ] && break
    sleep 0.25
  done
  if [ "$seen" != "$expected" ]; then
    echo "$name: expected ($expected) at its band, saw ($seen)" >&2
    return 1
  fi
  local below
  below=$(colour_at $((surface_x + 50)) $((Y + pixel_y + 1)))
  if [ "$below" != "255,255,255" ]; then
    echo "$name: the line is more than one device pixel thick ($below below it)" >&2
    return 1
  fi
  echo "$name: ($seen) as expected, one pixel thick"
}

check_band "Traditional Lines" 88 50 "204,0,0"
check_band "Real Lines" 232 100 "255,0,0"
check_band "Digital Lines" 376 150 "0,204,0"

if [ -n "$screenshot" ]; then
  import -window "$window" "$screenshot"
  echo "saved $screenshot"
fi
echo "window check passed"
