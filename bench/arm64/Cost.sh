#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# What the engine costs on aarch64 beside x86-64. First instructions per frame of
# qo_engine_frames, counted natively by callgrind and under qemu by the qo_qemu_instructions
# plug-in, as the difference between renders of 3 and 1 seconds over their frames. Then, in one
# run under qemu, the CPU time lv2apply takes to render 30 seconds of stereo noise at 44100 Hz
# through Qo Reverb's arm64 LV2 bundle (its stereo form) and through Debian's arm64 builds of two
# other LV2 reverbs, and the ratios. qemu's times stand for no processor's: only their ratio
# means something.
# usage: Cost.sh NATIVE_TREE ARM64_TREE SYSROOT (NATIVE_TREE and ARM64_TREE built with QO_BENCH)
set -euo pipefail
native=$(realpath "$1") arm64=$(realpath "$2") sysroot=$(realpath "$3")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Each second of qo_engine_frames is 44100 / 512 whole blocks.
frames=$((2 * (44100 / 512) * 512))

callgrind() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$native/bench/arm64/qo_engine_frames" "$1" 2>&1 |
    sed -n 's/.*Collected : //p'
}
counted() {
  qemu-aarch64 -L "$sysroot" -d plugin -plugin "$native/bench/arm64/libqo_qemu_instructions.so" \
    "$arm64/bench/arm64/qo_engine_frames" "$1" 2>&1 | sed -n 's/^instructions //p'
}
perFrame() { awk -v a="$1" -v b="$2" -v n="$frames" 'BEGIN { printf "%.1f", (b - a) / n }'; }
echo "qo: engine instructions per frame, x86-64 (callgrind): $(perFrame "$(callgrind 1)" "$(callgrind 3)")"
echo "qo: engine instructions per frame, aarch64 (qemu):     $(perFrame "$(counted 1)" "$(counted 3)")"

# 30 seconds of fixed-seed stereo noise, 32-bit float.
perl -e '
  my $n = 30 * 44100; my $s = 1; my @x;
  for (1 .. 2 * $n) { $s = ($s * 1664525 + 1013904223) % 4294967296; push @x, ($s >> 8) / 16777216 - 0.5; }
  open(my $f, ">", $ARGV[0]) or die; binmode $f;
  print $f "RIFF", pack("V", 36 + 8 * $n), "WAVEfmt ", pack("VvvVVvv", 16, 3, 2, 44100, 8 * 44100, 8, 32),
    "data", pack("V", 8 * $n), pack("f<*", @x);' "$out/dry.wav"

bundle=$(sed -n 's/^QO_LV2_BUNDLE_DIR:INTERNAL=//p' "$arm64/CMakeCache.txt")
# seconds LV2_PATH URI: the user and system CPU seconds of one render under qemu, from the clock
# ticks of the (sub)shell's waited-for children.
seconds() {
  local self=$BASHPID before after
  before=$(awk '{ print $16 + $17 }' "/proc/$self/stat")
  LV2_PATH=$1 "$arm64/run" lv2apply -i "$out/dry.wav" -o "$out/wet.wav" "$2"
  after=$(awk '{ print $16 + $17 }' "/proc/$self/stat")
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }'
}
qo=$(seconds "$(dirname "$bundle")" 'urn:qo-reverb:QoReverb#stereo')
echo "qo: 30 s of stereo noise by lv2apply under qemu: Qo Reverb ${qo} s CPU"
for peer in urn:ardour:a-reverb http://drobilla.net/plugins/mda/Ambience; do
  t=$(seconds "$sysroot/usr/lib/lv2" "$peer")
  echo "qo: $peer ${t} s CPU; Qo Reverb takes $(awk -v a="$qo" -v b="$t" 'BEGIN { printf "%.2f", a / b }') times as long"
done
