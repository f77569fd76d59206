// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the plug-in tells a VST3 host about itself, and the few values of the interface that the
// system's plain-C declaration (travesty, from the dpf-source package) leaves out; those are
// written here from the interface's public documentation.
#pragma once

#include <travesty/audio_processor.h>
#include <travesty/base.h>

#include <cstdint>

#include "program/PluginIdentity.h"
#include "program/PluginVersion.h"

namespace qo::vst3 {

// The one class: a component that is its own edit controller.
inline constexpr v3_tuid kClassId = V3_ID(0xE1F29CE5, 0x6EF045BD, 0xBEFDCBAA, 0xC55A7685);

inline constexpr const char* kSubCategories = "Fx|Reverb";
// The category of every audio processor class, and the interface version the door follows.
inline constexpr const char* kAudioModuleClass = "Audio Module Class";
inline constexpr const char* kSdkVersion = "VST 3.7.7";

// Factory flag: class names and strings come in UTF-16 too.
inline constexpr std::int32_t kFactoryUnicode = 1 << 4;
// Any number of instances of the class.
inline constexpr std::int32_t kManyInstances = 0x7FFFFFFF;

// Speaker arrangements.
inline constexpr v3_speaker_arrangement kMono = V3_SPEAKER_M;
inline constexpr v3_speaker_arrangement kStereo = V3_SPEAKER_L | V3_SPEAKER_R;

// Units and program lists.
inline constexpr std::int32_t kRootUnit = 0;
inline constexpr std::int32_t kNoParentUnit = -1;
inline constexpr std::int32_t kFactoryProgramList = 1;

// The editor's timer, in milliseconds: about 25 looks a second.
inline constexpr std::uint64_t kEditorTimerMs = 40;

} // namespace qo::vst3
