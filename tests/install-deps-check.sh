#!/usr/bin/env bash
# scripts/install-deps.sh away from the happy path, with stand-in commands on a private PATH:
# a user who is not root and has no sudo is told the one command to run; a system without apt
# gets the package names and the build goes on.
set -uo pipefail
script=$(realpath "$(dirname "$0")/../scripts/install-deps.sh")
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
ln -s "$(command -v grep)" "$bin/grep"
failures=0

# Not root, no sudo, every package missing.
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get must not run" >&2; exit 1\n' >"$bin/apt-get"
chmod +x "$bin"/*
err=$(PATH=$bin /bin/bash "$script" 2>&1 >/dev/null)
status=$?
if [ "$status" -eq 0 ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] ||
  ! printf '%s' "$err" | grep -q 'install them with: apt-get install cmake g++'; then
  echo "FAIL without root or sudo: exit $status, said: $err" >&2
  failures=$((failures + 1))
else
  echo "ok   without root or sudo: $err"
fi

# No apt at all.
rm "$bin/apt-get" "$bin/dpkg-query"
err=$(PATH=$bin /bin/bash "$script" 2>&1 >/dev/null)
status=$?
if [ "$status" -ne 0 ] || ! printf '%s' "$err" | grep -q 'qt6-base-dev  *qt6-qtbase-devel'; then
  echo "FAIL without apt: exit $status, said: $err" >&2
  failures=$((failures + 1))
else
  echo "ok   without apt: the list and exit 0"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
