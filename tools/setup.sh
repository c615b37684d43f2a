#!/bin/sh
# Installs every Debian package the build, the tests and the program need,
# skipping those already present. Safe to run again.
#
#   tools/setup.sh          install what is missing
#   tools/setup.sh --check  only say what is missing (exit 1 when anything is)
#
# A name is present only when dpkg reports it "install ok installed". A name
# that apt-get accepts but that never becomes installed (a virtual package,
# only provided by another) would otherwise send every run back to the
# package manager, so after installing each name is checked again and any
# still missing stops the set-up with its name.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
list="$here/packages.txt"

missing_packages() {
  for pkg in $(grep -v '^\s*#' "$list" | grep -v '^\s*$'); do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      printf ' %s' "$pkg"
    fi
  done
}

missing=$(missing_packages)
if [ "${1:-}" = "--check" ]; then
  [ -z "$missing" ] && exit 0
  echo "Not installed:$missing (tools/packages.txt must name real packages; run tools/setup.sh)" >&2
  exit 1
fi
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
still=$(missing_packages)
if [ -n "$still" ]; then
  echo "tools/setup.sh: still not installed after apt-get install:$still" >&2
  echo "  (a virtual package? name the real package that provides it in tools/packages.txt;" >&2
  echo "   'apt-cache showpkg <name>' lists its providers under 'Reverse Provides')" >&2
  exit 1
fi
