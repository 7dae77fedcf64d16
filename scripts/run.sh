#!/usr/bin/env bash
# Opens the Zembrat window, or, where there is no display to open it on, says so and runs the
# headless report instead.
set -euo pipefail
# The build folder given, or the checkout's own from wherever this is started.
build=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the Zembrat window needs an X11 or Wayland session, and neither DISPLAY" \
    "nor WAYLAND_DISPLAY is set." >&2
  echo "Running the headless report instead ($build/src/zembrat-report --help for its options)." >&2
  echo >&2
  exec "$build/src/zembrat-report"
fi
exec "$build/src/zembrat"
