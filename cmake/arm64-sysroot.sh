#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake/arm64-sysroot.sh SYSROOT PACKAGE...: Debian's arm64 builds of the packages and of
# everything they depend on, unpacked into SYSROOT, for the aarch64 cross build and for running
# its programs under qemu-aarch64 -L SYSROOT.
#
# apt runs on a private state of its own beside SYSROOT, for arm64 alone and with nothing counted
# as installed, so it resolves the whole closure and downloads it without touching the machine's
# own dpkg database, architectures or packages. A SYSROOT this script made from the same list is
# kept.
set -euo pipefail
sysroot=$1
shift
state=$sysroot.apt
wanted="$(sha256sum <"$0" | cut -d' ' -f1) $*"
[ "$(cat "$sysroot/.packages" 2>/dev/null)" = "$wanted" ] && exit 0

rm -rf "$sysroot" "$state"
mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/etc/preferences.d"
: >"$state/status"
# The machine's Debian sources, the same suites, read for arm64.
sed 's/^Types: deb$/Types: deb\nArchitectures: arm64/' /etc/apt/sources.list.d/debian.sources >"$state/etc/debian.sources"
apt_arm64=(apt-get -q -o APT::Architecture=arm64 -o APT::Architectures=arm64
  -o Dir::State="$state" -o Dir::State::Lists="$state/lists" -o Dir::State::status="$state/status"
  -o Dir::Cache="$state" -o Dir::Cache::archives="$state/archives"
  -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/etc"
  -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts="$state/etc/preferences.d"
  -o Debug::NoLocking=true -o APT::Install-Recommends=false)
echo "qo: arm64 package lists"
"${apt_arm64[@]}" update >/dev/null
echo "qo: downloading the arm64 packages for $sysroot"
"${apt_arm64[@]}" install --download-only -y "$@" >/dev/null

# A dpkg database of the sysroot's own (DPKG_ADMINDIR=SYSROOT/var/lib/dpkg), from which
# dpkg-shlibdeps learns which package holds each arm64 library and what its symbols ask for. Its
# file lists name the files where they lie, inside the sysroot.
admin=$sysroot/var/lib/dpkg
register() {
  local deb=$1 name key control
  name=$(dpkg-deb -f "$deb" Package)
  key=$name
  [ "$(dpkg-deb -f "$deb" Multi-Arch)" != same ] || key=$name:$(dpkg-deb -f "$deb" Architecture)
  { dpkg-deb -f "$deb" | sed "/^Package:/a Status: install ok installed"; echo; } >>"$admin/status"
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed "s|^\./|$sysroot/|; s|/\$||" >"$admin/info/$key.list"
  control=$(mktemp -d)
  dpkg-deb -e "$deb" "$control"
  for part in symbols shlibs; do
    [ ! -e "$control/$part" ] || cp "$control/$part" "$admin/info/$key.$part"
  done
  rm -rf "$control"
}

mkdir -p "$admin/info" "$admin/updates"
echo 1 >"$admin/info/format" # file lists named with the architecture
: >"$admin/status"
for deb in "$state"/archives/*.deb; do
  dpkg-deb -x "$deb" "$sysroot"
  register "$deb"
done
# Links to absolute paths name the machine's own files; inside the sysroot they must name their
# neighbours there.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$(readlink "$link")")" "$link"
done
rm -rf "$state"
echo "$wanted" >"$sysroot/.packages"
