#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a packager and a desktop expect
# there: the programs, the desktop entry, the icons, the AppStream metadata, the manual pages
# and the documents, each valid by its own tool.
#   tests/install-check.sh BUILD_DIR VERSION
set -uo pipefail
build=${1:?usage: $0 BUILD_DIR VERSION}
version=${2:?usage: $0 BUILD_DIR VERSION}
id=io.github.zembrat.Zembrat
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
usr=$root/usr

for file in bin/zembrat bin/zembrat-report \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg \
  share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/128x128/apps/$id.png \
  share/icons/hicolor/256x256/apps/$id.png \
  share/man/man1/zembrat.1.gz share/man/man1/zembrat-report.1.gz \
  share/doc/zembrat/README.md share/doc/zembrat/copyright share/doc/zembrat/changelog.Debian.gz \
  share/doc/zembrat/docs/report-json.md share/doc/zembrat/docs/lab.md \
  share/doc/zembrat/docs/screenshot.png include/zembrat/line_plugin.h \
  share/pkgconfig/zembrat-line-plugin.pc share/doc/zembrat/examples/line-plugin/my_line.c \
  share/doc/zembrat/examples/line-plugin/my_path.c share/doc/zembrat/examples/line-plugin/Makefile; do
  [ -f "$usr/$file" ] || fail "not installed: /usr/$file"
done
for program in zembrat zembrat-report; do
  [ -x "$usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done

for size in 48 128 256; do
  seen=$(identify -format '%wx%h' "$usr/share/icons/hicolor/${size}x${size}/apps/$id.png" 2>&1)
  [ "$seen" = "${size}x${size}" ] || fail "the ${size}px icon is $seen"
done

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx "Exec=zembrat" "$usr/share/applications/$id.desktop" || fail "Exec is not zembrat"
grep -qx "Icon=$id" "$usr/share/applications/$id.desktop" || fail "Icon is not $id"

appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"
newest=$(grep -o '<release version="[^"]*"' "$usr/share/metainfo/$id.metainfo.xml" | head -n 1)
[ "$newest" = "<release version=\"$version\"" ] ||
  fail "the newest release in the metainfo is not $version: $newest"

for page in zembrat zembrat-report; do
  warnings=$(zcat "$usr/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
  zgrep -q "zembrat $version" "$usr/share/man/man1/$page.1.gz" || fail "$page(1) is not of $version"
done

# A plugin built from the installed header alone, found through the installed pkg-config file,
# is one the lab takes.
cflags=$(PKG_CONFIG_PATH=$usr/share/pkgconfig pkg-config --cflags zembrat-line-plugin) ||
  fail "pkg-config --cflags zembrat-line-plugin"
# shellcheck disable=SC2086 # the flags are words
cc -shared -fPIC $cflags "$usr/share/doc/zembrat/examples/line-plugin/my_line.c" \
  -o "$root/my_line.so" || fail "the installed example does not build against the installed header"
"$build/src/zembrat-report" sweep --plugin "$root/my_line.so" --list | grep -q '^my-line ' ||
  fail "the lab does not list the plugin built against the installed header"

# The installed program takes every library module from the package's private folder.
modules=$("$usr/bin/zembrat-report" sweep --list --format json | python3 -c '
import json, sys
modules = json.load(sys.stdin)["modules"]
print(len(modules), " ".join(m["name"] + ": " + m["failure"] for m in modules if not m["loaded"]))')
case "$modules" in
  [1-9]*" ") ;;
  *) fail "the installed zembrat-report does not take its modules: $modules" ;;
esac
for module in "$build"/lib/zembrat/modules/*.so; do
  [ -f "$usr/lib/zembrat/modules/${module##*/}" ] ||
    fail "not installed: /usr/lib/zembrat/modules/${module##*/}"
done

zgrep -q "^zembrat ($version-" "$usr/share/doc/zembrat/changelog.Debian.gz" ||
  fail "the changelog's newest entry is not $version"

echo "$failures failed"
[ "$failures" -eq 0 ]
