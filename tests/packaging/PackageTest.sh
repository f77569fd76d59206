#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks that it holds each part where hosts and
# users look for it, and that lintian finds no error in it.
# usage: PackageTest.sh BUILD_DIR FILE...
set -euo pipefail
build=$1; shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(find "$out" -maxdepth 1 -name '*.deb' -print -quit)
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for file in "$@"; do
  grep -qx "./$file" <<<"$contents" || { echo "the package lacks $file"; exit 1; }
done
lintian --fail-on error "$deb"
