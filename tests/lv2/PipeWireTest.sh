#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's PipeWire sink, as a listener uses it: a PipeWire server of the test's own with a
# null sink for its sound card and WirePlumber to link what plays, the README's filter-chain
# configuration loading the stereo-input plug-in from this build, a tone played into the sink
# with pw-cat and the null sink's monitor recorded with pw-record. The recording must hold the
# tone and, after it, the reverb's tail falling away.
# usage: PipeWireTest.sh LV2_PATH SINK_CONF README (LV2_PATH holds this bundle alone)
# Exit 77 (a skip) when PipeWire cannot start here, saying which Debian package is missing.
set -euo pipefail
export LV2_PATH=$1
conf=$2
readme=$3

# A skip is reported as the test programs report theirs, so ./qo test counts it.
skip() {
  echo "$1"
  if [[ ${GTEST_OUTPUT:-} == xml:*/ ]]; then
    mkdir -p "${GTEST_OUTPUT#xml:}"
    cat >"${GTEST_OUTPUT#xml:}pipewire_test.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="1"><testsuite name="PipeWire" tests="1" skipped="1">
<testcase name="ReverbSinkRingsOn" classname="PipeWire"><skipped message="$1"/></testcase>
</testsuite></testsuites>
XML
  fi
  exit 77
}
for need in pipewire:pipewire-bin pw-cat:pipewire-bin pw-link:pipewire-bin wireplumber:wireplumber \
  dbus-run-session:dbus-daemon sox:sox; do
  command -v "${need%%:*}" >/dev/null || skip "${need%%:*} is not installed (Debian package ${need#*:})"
done
[ -e /usr/share/wireplumber/wireplumber.conf ] || skip "WirePlumber's configuration is not installed (Debian package wireplumber)"

# The README shows the configuration file whole.
diff <(sed -n '/^    # Qo Reverb as a PipeWire sink/,/^    \]$/p' "$readme" | sed 's/^    //') "$conf" ||
  { echo "the README's PipeWire configuration differs from $conf"; exit 1; }

out=$(mktemp -d)
pids=() session=
# The server goes first: WirePlumber leaves when it loses the server, and then its session
# bus goes with it, which killing dbus-run-session would leave running.
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    [ -n "$session" ] && kill -0 "$session" 2>/dev/null || break
    sleep 0.1
  done
  [ -z "$session" ] || kill "$session" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
# Everything the server, the session manager and the clients read or write stays in $out.
export HOME=$out XDG_CONFIG_HOME=$out/config XDG_STATE_HOME=$out/state XDG_DATA_HOME=$out/data
export XDG_RUNTIME_DIR=$out/run PIPEWIRE_RUNTIME_DIR=$out/run
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pipewire/qo-test.conf.d"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$conf" "$XDG_CONFIG_HOME/pipewire/qo-test.conf.d/"
# The server: a dummy clock, and a null sink as the default output.
cat >"$XDG_CONFIG_HOME/pipewire/qo-test.conf" <<'CONF'
context.properties = {
    core.daemon = true
    core.name   = pipewire-0
    default.clock.rate = 48000
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-access }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
]
context.objects = [
    { factory = spa-node-factory
        args = {
            factory.name    = support.node.driver
            node.name       = Dummy-Driver
            node.group      = pipewire.dummy
            priority.driver = 20000
        }
    }
    { factory = adapter
        args = {
            factory.name   = support.null-audio-sink
            node.name      = qo_null
            media.class    = Audio/Sink
            object.linger  = true
            audio.position = [ FL FR ]
        }
    }
]
CONF
pipewire -c qo-test.conf >"$out/pipewire.log" 2>&1 &
pids+=($!)
# WirePlumber links as on a desktop; it wants a session bus, so it gets one of its own.
dbus-run-session -- wireplumber >"$out/wireplumber.log" 2>&1 &
session=$!

# A server that takes no clients (as inside some chroots) cannot run the test: its own null
# sink must be in sight first.
for _ in $(seq 50); do
  pw-link -i 2>/dev/null | grep -q '^qo_null:playback_FL' && break
  sleep 0.1
done
pw-link -i 2>/dev/null | grep -q '^qo_null:playback_FL' || skip "PipeWire's server here takes no clients"

# Up when the reverb's output is linked to the null sink.
for _ in $(seq 100); do
  pw-link -l 2>/dev/null | grep -q 'qoreverb_out:output_FL' && break
  sleep 0.1
done
pw-link -l 2>/dev/null | grep -A1 '^qoreverb_out:output_FL' | grep -q 'qo_null:playback_FL' ||
  { echo "the reverb sink did not come up"; cat "$out/pipewire.log" "$out/wireplumber.log"; exit 1; }

# Half a second of 1 kHz, then silence, so the sink keeps running while the tail rings.
sox -n -r 48000 -c 2 -b 16 "$out/tone.wav" synth 0.5 sine 1000 vol 0.5 pad 0 3
pw-record --target qo_null -P '{ stream.capture.sink = true }' --rate 48000 --channels 2 "$out/rec.wav" &
rec=$!
pids+=("$rec")
sleep 1
timeout 20 pw-cat --playback --target qoreverb_sink "$out/tone.wav"
sleep 0.5
kill -INT "$rec"
wait "$rec" || true

# RMS level of each quarter second, in dBFS.
levels=()
length=$(soxi -D "$out/rec.wav")
for start in $(seq 0 0.25 "$(awk -v l="$length" 'BEGIN { print l - 0.25 }')"); do
  rms=$(sox "$out/rec.wav" -n trim "$start" 0.25 stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
  levels+=("$(awk -v r="$rms" 'BEGIN { print (r > 0 ? 20 * log(r) / log(10) : -200) }')")
done
echo "level over time (dBFS, quarter seconds): ${levels[*]}"
# The tone's first quarter second, then the tail: still sounding half a second after the tone
# ends (the tone lasts two quarters), and falling from there.
awk -v list="${levels[*]}" 'BEGIN {
  n = split(list, l, " ")
  for (onset = 1; onset <= n && l[onset] < -20; ++onset) {}
  if (onset > n) { print "no tone in the recording"; exit 1 }
  tail = onset + 4; later = onset + 8
  if (later > n) { print "the recording stops before the tail"; exit 1 }
  if (l[tail] < -60) { printf "no tail: %.1f dBFS half a second after the tone\n", l[tail]; exit 1 }
  if (l[later] > l[tail] - 6) { printf "the tail does not fall: %.1f then %.1f dBFS\n", l[tail], l[later]; exit 1 }
  printf "tone at quarter %d; tail %.1f dBFS 0.5 s after it, %.1f dBFS 1.5 s after\n", onset, l[tail], l[later]
}'
