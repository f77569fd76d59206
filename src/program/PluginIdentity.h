// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Who the plug-in is, as every door tells its host: its name and its maker. Its version is in
// PluginVersion.h.
#pragma once

namespace qo {

inline constexpr const char* kPluginName = "Qo Reverb";
inline constexpr const char* kVendorName = "Qo Reverb";
inline constexpr const char* kCopyrightHolder = "the Qo Reverb authors";
inline constexpr const char* kLicenceId = "GPL-3.0-or-later"; // SPDX

} // namespace qo
