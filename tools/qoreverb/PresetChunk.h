#pragma once
// The plug-in's preset chunk for one program record, byte for byte as the plug-in writes
// it: a zero word, then one entry (id, type, length, payload; little-endian 32-bit words)
// per value field and one for the name.

#include "effect/ProgramRecord.h"

#include <cstdint>
#include <vector>

namespace qoreverb {

std::vector<std::uint8_t> presetChunk(const ProgramRecord& record);

}  // namespace qoreverb
