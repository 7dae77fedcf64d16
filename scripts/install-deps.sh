#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and running Zembrat need.
# Quick and quiet when everything is already there. Without apt it names the packages (with
# their Fedora names) and lets the build go on, so that CMake names whatever is still missing.
set -euo pipefail

# Debian package, and the Fedora package that provides the same.
packages=(
  "cmake cmake"
  "g++ gcc-c++"
  "make make"
  "pkg-config pkgconf-pkg-config"
  "git git"
  "clang-format clang-tools-extra"
  "clang-14 clang"
  "libgtest-dev gtest-devel"
  "libbenchmark-dev google-benchmark-devel"
  "libagg-dev agg-devel"
  "qt6-base-dev qt6-qtbase-devel"
  "nlohmann-json3-dev json-devel"
  "libpng-dev libpng-devel"
  "fonts-dejavu-core dejavu-sans-fonts"
  "xvfb xorg-x11-server-Xvfb"
  "xauth xorg-x11-xauth"
  "xdotool xdotool"
  "procps procps-ng"
  "imagemagick ImageMagick"
  "desktop-file-utils desktop-file-utils"
  "appstream appstream"
  "groff-base groff-base"
  "dpkg-dev dpkg-dev"
  "lintian lintian"
  "valgrind valgrind"
  "g++-aarch64-linux-gnu gcc-c++-aarch64-linux-gnu"
  "qemu-user qemu-user"
  "libcli11-dev cli11-devel"
  "libsqlite3-dev sqlite-devel"
  "libboost-dev boost-devel"
  "libcairo2-dev cairo-devel"
  "libsdl2-dev SDL2-devel"
  "libgd-dev gd-devel"
  "libsdl2-gfx-dev SDL2_gfx-devel"
  "libimlib2-dev imlib2-devel"
  "cimg-dev CImg-devel"
  "libx11-dev libX11-devel"
  "x11-apps xorg-x11-apps"
  "libosmesa6-dev mesa-libOSMesa-devel"
  "cargo cargo"
  "rustc rust"
  "librust-tiny-skia-dev rust-tiny-skia-devel"
  "libplplot-dev plplot-devel"
  "plplot-driver-cairo plplot"
  "python3-scipy python3-scipy"
  "python3-numpy python3-numpy"
  "chromium chromium"
  "nodejs nodejs"
)

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  echo "This is not a Debian-like system: install these yourself, then build with CMake" \
    "(see \"Other distributions\" in docs/install.md)." >&2
  printf '  %-20s %s\n' "Debian" "Fedora" >&2
  for pair in "${packages[@]}"; do
    read -r debian fedora <<<"$pair"
    printf '  %-20s %s\n' "$debian" "$fedora" >&2
  done
  exit 0
fi

missing=()
for pair in "${packages[@]}"; do
  read -r debian _ <<<"$pair"
  if ! dpkg-query -W -f='${Status}' "$debian" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$debian")
  fi
done
# Debian's nodejs comes without npm; other builds of it (NodeSource's) bring their own.
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing Debian packages: ${missing[*]}. As root, install them with:" \
        "apt-get install ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "Installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# The page check's driver of chromium, from npm at the versions its lock file pins, into the
# source tree (as the user who runs this, not root). Done again only when the lock changes.
page_check=$(dirname "$0")/../tests/page
if ! cmp -s "$page_check/package-lock.json" "$page_check/node_modules/.installed-lock.json"; then
  echo "Installing the page check's npm packages" >&2
  npm ci --prefix "$page_check" --no-audit --no-fund --loglevel=error >/dev/null
  cp "$page_check/package-lock.json" "$page_check/node_modules/.installed-lock.json"
fi
