// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The values every instance in the process shares.
#pragma once

#include <atomic>
#include <cstdint>

namespace qo {

struct SharedSettings {
    // 0: programs are stored as chunks; any other value: through parameters. Read from the
    // settings file at library attach, forced on by an old host, flipped by the editor's toggle.
    static std::atomic<std::int32_t> oldPresetHandling;
    // The interface version the last constructed effect's host answered.
    static std::atomic<std::int32_t> hostVersion;
};

// Hosts of an older interface cannot store chunks.
inline constexpr std::int32_t kFirstChunkHostVersion = 5;

// Names of the settings-file values.
inline constexpr const char* kOldPresetSetting = "OldPreset";
inline constexpr const char* kCpuSwitchSetting = "CPUSwitch";
inline constexpr const char* kAnnounceReplacingSetting = "AnnounceReplacing";
inline constexpr const char* kSmoothChangesSetting = "SmoothChanges";

} // namespace qo
