#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The bundle through lilv's own command-line tools, as a user would try it: lv2ls lists both
# plug-ins, lv2info describes each and lv2apply renders a drum loop through each, with no error
# on the way.
# usage: Lv2ApplyTest.sh LV2_PATH QOREVERB (LV2_PATH holds this bundle alone)
set -euo pipefail
export LV2_PATH=$1
qoreverb=$2
uris=(urn:qo-reverb:QoReverb 'urn:qo-reverb:QoReverb#stereo')
[ "$(lv2ls)" = "$(printf '%s\n' "${uris[@]}")" ] || { echo "lv2ls lists: $(lv2ls)"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$qoreverb" drums "$out/dry.wav" >/dev/null
for uri in "${uris[@]}"; do
  lv2info "$uri" >"$out/info" 2>"$out/errors"
  grep -q 'Presets:' "$out/info"
  rm -f "$out/wet.wav"
  lv2apply -i "$out/dry.wav" -o "$out/wet.wav" -c mix 50 -c decayTime 3.5 -c roomSize 6 "$uri" 2>>"$out/errors"
  [ -s "$out/wet.wav" ] || { echo "lv2apply wrote nothing through $uri"; exit 1; }
  [ ! -s "$out/errors" ] || { cat "$out/errors"; exit 1; }
done
