#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a built tree, checks that it holds each part where hosts and
# users look for it, and that lintian finds neither an error nor a warning in it.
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
lintian --fail-on warning --display-info "$deb" | tee "$out/lintian"
# Debian's hardening is only an info to lintian, but the package ships with it.
! grep -E '^I: .* hardening-' "$out/lintian" || { echo "a packaged binary lacks hardening"; exit 1; }
