// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 plug-in's ports and names, shared by the DSP binary, the UI binary and the generator
// of the bundle's description, so that each index and URI is written once.
#pragma once

#include <cstdint>

#include "program/PluginIdentity.h"
#include "program/ProgramRecord.h"

namespace qo {

namespace lv2port {

inline constexpr std::uint32_t kInput = 0;
inline constexpr std::uint32_t kLeftOutput = 1;
inline constexpr std::uint32_t kRightOutput = 2;
// One control input per record value field, in field order.
inline constexpr std::uint32_t kFirstControl = 3;
// The editor's meters: the input peak and the two output peaks since the last block.
inline constexpr std::uint32_t kInputMeter = kFirstControl + kRecordValueCount;
inline constexpr std::uint32_t kLeftOutputMeter = kInputMeter + 1;
inline constexpr std::uint32_t kRightOutputMeter = kInputMeter + 2;
inline constexpr std::uint32_t kPortCount = kInputMeter + 3;
inline constexpr int kMeterCount = 3;
// The stereo-input form's right input comes after every port of the mono form, so the ports they
// share keep their indices; kInput is its left input.
inline constexpr std::uint32_t kRightInput = kPortCount;
inline constexpr std::uint32_t kStereoPortCount = kRightInput + 1;

constexpr std::uint32_t ofField(int field) { return kFirstControl + std::uint32_t(field); }
// The value field a port carries, or -1 for the audio and meter ports.
constexpr int fieldOfPort(std::uint32_t port)
{
    return port >= kFirstControl && port < kInputMeter ? int(port - kFirstControl) : -1;
}

} // namespace lv2port

inline constexpr const char* kStereoPluginName = "Qo Reverb (stereo input)";
// The plug-ins', the editor's and the saved program's URIs; presets append their number. The
// mono form keeps the first URI, so saved sessions find it; the stereo form sums its two inputs.
inline constexpr const char* kPluginUri = "urn:qo-reverb:QoReverb";
inline constexpr const char* kStereoPluginUri = "urn:qo-reverb:QoReverb#stereo";
inline constexpr const char* kUiUri = "urn:qo-reverb:QoReverb#editor";
inline constexpr const char* kProgramStateUri = "urn:qo-reverb:QoReverb#program";
inline constexpr const char* kPresetUriPrefix = "urn:qo-reverb:QoReverb#preset-";

} // namespace qo
