#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The aarch64 build against this machine's x86-64 build, bit for bit: the digests of every factory
# program's renders through the effect, with either engine variant, then every factory program
# rendered by lilv's lv2apply through each build's LV2 bundle (the aarch64 bundle by Debian's
# arm64 lv2apply under qemu), from an impulse and from noise at 44100 and 48000 Hz.
# usage: CompareArm64.sh NATIVE_TREE ARM64_TREE (ARM64_TREE holds ./qo cross arm64's run script)
set -euo pipefail
native=$(realpath "$1") arm64=$(realpath "$2")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0

for setting in CPUSwitch=0 CPUSwitch=1; do
  echo "$setting" >"$out/settings"
  export QOREVERB_SETTINGS=$out/settings
  "$native/tests/effect/qo_render_digests" >"$out/native"
  "$arm64/run" "$arm64/tests/effect/qo_render_digests" >"$out/arm64"
  if diff "$out/native" "$out/arm64"; then
    echo "qo: $(wc -l <"$out/native") renders through the effect with $setting: the same to the bit"
  else
    failed=1
  fi
done
unset QOREVERB_SETTINGS

# wav FILE RATE impulse|noise: three seconds of 32-bit float mono, a unit impulse or a second of
# fixed-seed noise followed by silence.
wav() {
  perl -e '
    my ($file, $rate, $kind) = @ARGV;
    my $n = 3 * $rate;
    my @x = (0) x $n;
    if ($kind eq "impulse") { $x[0] = 1; }
    else { my $s = 1; for my $i (0 .. $rate - 1) { $s = ($s * 1664525 + 1013904223) % 4294967296; $x[$i] = ($s >> 8) / 16777216 - 0.5; } }
    open(my $f, ">", $file) or die;
    binmode $f;
    print $f "RIFF", pack("V", 36 + 4 * $n), "WAVEfmt ", pack("VvvVVvv", 16, 3, 1, $rate, 4 * $rate, 4, 32),
      "data", pack("V", 4 * $n), pack("f<*", @x);' "$@"
}

# One line per factory preset of the bundle: its label, a tab, its port values as lv2apply's -c
# options.
presets() {
  awk '/rdfs:label/ { match($0, /"[^"]*"/); label = substr($0, RSTART + 1, RLENGTH - 2); options = "" }
    /lv2:symbol/ {
      match($0, /symbol "[^"]*"/); symbol = substr($0, RSTART + 8, RLENGTH - 9)
      match($0, /pset:value [^ ]+/); options = options " -c " symbol " " substr($0, RSTART + 11, RLENGTH - 11)
      if ($0 ~ /\] \.$/) print label "\t" options
    }' "$1/presets.ttl"
}

# A WAV file's samples: what follows its data chunk's header (the PEAK chunk before it holds the
# time of writing).
samples() {
  local at
  at=$(grep -abo data "$1" | head -1 | cut -d: -f1)
  tail -c +$((at + 9)) "$1"
}

# The tree's LV2 bundle, as its cache records it.
bundle() { sed -n 's/^QO_LV2_BUNDLE_DIR:INTERNAL=//p' "$1/CMakeCache.txt"; }

uri=urn:qo-reverb:QoReverb
native_bundle=$(bundle "$native") arm64_bundle=$(bundle "$arm64")
count=0 differing=0
for rate in 44100 48000; do
  for kind in impulse noise; do
    wav "$out/dry.wav" "$rate" "$kind"
    while IFS=$'\t' read -r label options; do
      # shellcheck disable=SC2086 # the options are words
      LV2_PATH=$(dirname "$native_bundle") lv2apply -i "$out/dry.wav" -o "$out/native.wav" $options "$uri"
      # shellcheck disable=SC2086
      LV2_PATH=$(dirname "$arm64_bundle") "$arm64/run" lv2apply -i "$out/dry.wav" -o "$out/arm64.wav" $options "$uri"
      count=$((count + 1))
      if ! cmp -s <(samples "$out/native.wav") <(samples "$out/arm64.wav"); then
        echo "qo: lv2apply through $label at $rate Hz from $kind: the builds differ"
        differing=$((differing + 1))
      fi
    done < <(presets "$native_bundle")
  done
done
if [ "$differing" = 0 ]; then
  echo "qo: $count renders by lv2apply through the LV2 bundles: the same to the bit"
else
  failed=1
fi
exit "$failed"
