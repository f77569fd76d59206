// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The resources compiled into the library: the 35 bitmaps 105..139 (each a whole 8-bit BMP
// file) at scale 1 and drawn again at scale 2, the help topics that stand for "QoReverb.hlp",
// and the version record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qo {

// The bytes of bitmap resource `id` at `scale` (1 or 2); empty when the module has none.
std::span<const std::uint8_t> moduleBitmap(int id, int scale = 1);

// The help topics, in the text form HelpFile reads.
std::string_view moduleHelpTopics();

// The version record, in the text form FileVersionInfo reads.
std::string_view moduleVersionRecord();

} // namespace qo
