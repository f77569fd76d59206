// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Who the plug-in is, as every door tells its host: its name, its maker and its identity in a
// VST host's project, which the command-line host also knows it by. Its version is in
// PluginVersion.h.
#pragma once

#include <cstdint>

namespace qo {

inline constexpr const char* kPluginName = "Qo Reverb";
inline constexpr const char* kVendorName = "Qo Reverb";
inline constexpr const char* kCopyrightHolder = "the Qo Reverb authors";
inline constexpr const char* kLicenceId = "GPL-3.0-or-later"; // SPDX

// The highest sample rate a host may run it at, Hz: it bounds the memory one instance takes.
// (The lowest is the engine's kMinSampleRate, set by its shortest lines.)
inline constexpr int kMaxSampleRate = 768000;

// 'QoRv', first character in the most significant byte.
inline constexpr std::int32_t kUniqueId = ('Q' << 24) | ('o' << 16) | ('R' << 8) | 'v';

} // namespace qo
