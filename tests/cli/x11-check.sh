#!/usr/bin/env bash
# The x11 entry without a display of the user's: the sweep starts an Xvfb of its own, measures
# and checks the entry on it, and leaves neither the server nor its cookie behind; without an
# Xvfb to start, the entry is left out in one line and the rest is measured.
#   tests/cli/x11-check.sh REPORT counting|no-counting (a sanitized build cannot be counted)
set -uo pipefail
report=${1:?usage: $0 REPORT counting|no-counting}
counting=${2:-counting}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/cli/checks.sh
source "$(dirname "$0")/checks.sh"

# The sweeps keep their cookies in a folder of this check's own, so that the servers and
# cookies counted are theirs and no other test's running beside them.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
servers() { pgrep -c -f "Xvfb .*-auth $TMPDIR/" || true; }
cookies() { find "$TMPDIR" -name 'zembrat-xauth-*' | wc -l; }
quick=(--lengths 10,100,400 --rounds 2 --processes 2 --quiet --format json)

env -u DISPLAY -u XAUTHORITY "$report" sweep --workload wide --width 3 \
  --primitives x11,runs-wide "${quick[@]}" --output "$work/wide.json"
check "x11 is measured on a server of the sweep's own, its wide line held to the rectangle" \
  python3 - "$work/wide.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
entry = next(e for e in report["sweep"] if e["name"] == "x11")
assert entry["library_version"].startswith("libX11 "), entry["library_version"]
assert entry["fit"] is not None
pixels = entry["stroke_pixels"]
assert pixels["missing"] < pixels["ideal"] / 100 and pixels["extra"] < pixels["ideal"] / 100, pixels
assert not report["left_out"], report["left_out"]
PY
check "no Xvfb is left running" test "$(servers)" = 0
check "no cookie file is left behind" test "$(cookies)" = 0

# A $DISPLAY whose server is gone is taken as none: the sweep's own server stands in.
env -u XAUTHORITY DISPLAY=:97 "$report" sweep --primitives x11,runs "${quick[@]}" \
  --output "$work/stale.json"
check "a stale \$DISPLAY: x11 is measured on a server of the sweep's own" \
  python3 -c 'import json, sys; d = json.load(open(sys.argv[1]))
assert any(e["name"] == "x11" and e["fit"] for e in d["sweep"]) and not d["left_out"]' \
  "$work/stale.json"
check "a stale \$DISPLAY: no Xvfb is left running" test "$(servers)" = 0

# The sweep's own server killed under it: Xlib ends the process through exit(), and the
# output's temporary file and the cookie go with it all the same.
mkdir "$work/lost"
env -u DISPLAY -u XAUTHORITY "$report" sweep --primitives x11 --processes 1 --rounds 300 \
  --quiet --output "$work/lost/x.json" 2>"$work/lost.err" &
sweep=$!
for _ in $(seq 100); do
  [ "$(servers)" = 1 ] && break
  sleep 0.1
done
sleep 1
pkill -KILL -f "Xvfb .*-auth $TMPDIR/"
wait "$sweep"
check "its X server lost: the sweep fails" test "$?" -eq 1
check "its X server lost: one line saying so" grep -qxE \
  "zembrat-report: the x11 entry's X server :[0-9]+ went away during the sweep" "$work/lost.err"
check "its X server lost: that line alone" test "$(wc -l <"$work/lost.err")" -eq 1
check "its X server lost: no temporary file left" test -z "$(ls -A "$work/lost")"
check "its X server lost: no cookie file left" test "$(cookies)" = 0

# Counted, the server's drawing would go uncounted: x11 is left out, no server started.
if [ "$counting" = counting ] && command -v valgrind >/dev/null; then
  env -u DISPLAY -u XAUTHORITY "$report" sweep --counter instructions --primitives x11,runs \
    --lengths 10,20,40 --quiet --format json --output "$work/counted.json"
  check "counted, x11 is left out in one line, and no server is started for it" \
    python3 - "$work/counted.json" "$TMPDIR" <<'PY'
import json, os, sys
report = json.load(open(sys.argv[1]))
assert [e["name"] for e in report["sweep"]] == ["runs"], report["sweep"]
assert report["left_out"] == ["x11: its lines are drawn by the X server, a process of its own "
                              "that callgrind does not count"], report["left_out"]
assert not os.listdir(sys.argv[2]), os.listdir(sys.argv[2])
PY
fi

# A PATH with everything the report needs but Xvfb.
mkdir "$work/bin"
for tool in python3 valgrind; do
  command -v "$tool" >/dev/null && ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
env -u DISPLAY -u XAUTHORITY PATH="$work/bin" "$report" sweep --primitives x11,runs \
  "${quick[@]}" --output "$work/none.json"
check "without Xvfb, x11 is left out in one line and the rest measured" \
  python3 - "$work/none.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
assert [e["name"] for e in report["sweep"]] == ["runs"], report["sweep"]
assert len(report["left_out"]) == 1, report["left_out"]
assert report["left_out"][0].startswith("x11: no X display ($DISPLAY is unset)"), report["left_out"]
PY
check "and leaves no cookie behind" test "$(cookies)" = 0

exit $((failures > 0))
