#!/usr/bin/env bash
# Each folder of src/ includes only the layers it stands on, so the arrows point one way:
# nothing outside ui/ sees the window, only cli/ sees the options, report/ and lab/ never
# see each other, and the core (surface/, bench/) sees no Qt.
set -euo pipefail
src="${1:?usage: layers-check.sh PROJECT_DIR}/src"

# folder: the folders its files may include from (besides its own and support/).
declare -A allowed=(
  [surface]=""
  [surface/qt]="surface"
  [surface/png]="surface"
  [bench]="surface"
  [primitives]="bench surface"
  [ui]="bench surface surface/qt"
  [document]=""
  [measure]="document"
  [report]="document measure bench surface"
  [lab]="document measure primitives bench surface"
  [history]="report document measure bench surface"
  [cli]="history report lab document measure primitives bench surface surface/png"
)

failures=0
for folder in "${!allowed[@]}"; do
  for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      layer=${included%/*}
      [ "$layer" = "$included" ] && continue  # version.h and the like, generated
      ok=false
      for allowedLayer in $folder support ${allowed[$folder]}; do
        [ "$layer" = "$allowedLayer" ] && ok=true
      done
      if ! $ok; then
        echo "${file#"$src"/} includes $included" >&2
        failures=$((failures + 1))
      fi
    done < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$file")
  done
done
# The core holds no Qt.
if grep -rlE '^#include <Q' "$src/surface"/*.{h,cpp} "$src/bench" >&2; then
  echo "the core includes Qt" >&2
  failures=$((failures + 1))
fi
# No module (a header and its source) includes one that includes it back, even through others:
# each edge is a module and one it includes, and tsort names any loop.
loops=$(
  for file in "$src"/*/*.{h,cpp} "$src"/*/*/*.{h,cpp}; do
    [ -e "$file" ] || continue
    module=${file#"$src"/}
    module=${module%.*}
    sed -n 's/^#include "\(.*\)\.h"$/\1/p' "$file" | while read -r included; do
      if [ "$included" != "$module" ]; then echo "$module $included"; fi
    done
  done | { tsort 2>&1 >/dev/null || true; }
)
if [ -n "$loops" ]; then
  echo "modules include each other: $loops" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "every include follows the layers"
exit $((failures > 0))
