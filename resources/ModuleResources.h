// The resources compiled into the library: the 35 bitmaps 105..139 (each a whole 8-bit BMP
// file), the help topics that stand for "QoReverb.hlp", and the version record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qo {

// The bytes of bitmap resource `id`; empty when the module has no such bitmap.
std::span<const std::uint8_t> moduleBitmap(int id);

// The help topics, in the text form HelpFile reads.
std::string_view moduleHelpTopics();

// The version record, in the text form FileVersionInfo reads.
std::string_view moduleVersionRecord();

} // namespace qo
