#pragma once
// The program record as the command line names it: each value field by its member name,
// with the range `--set` accepts, and the names the figures are shown with.

#include "effect/ProgramRecord.h"

#include <string>

namespace qoreverb {

struct RecordField {
    const char* name;
    int minimum, maximum;
};

// In the record's field order. Where the record fixes no range, the host parameter's
// range, widened to the factory table's own values (earlyLevel -50, reverbLevel -4)
// down to the -70 dB floor of the record's other levels.
inline constexpr RecordField kRecordFieldInfo[kRecordValueCount] = {
    {"mix", 0, 100},           {"inputLevel", -70, 0},      {"outputLevel", -70, 0},
    {"decayTime", 0, 200},     {"lateLevel", 0, 100},       {"trebleColor", 0, 7},
    {"trebleDecayTrim", 0, 100}, {"bassColor", 0, 7},       {"bassDecayTrim", 0, 100},
    {"latePreDelayOffset", 0, 100}, {"diffusion", -25, 25}, {"roomShape", 0, 2},
    {"roomSize", 0, 8},        {"earlyLevel", -70, 100},    {"earlyColor", 0, 100},
    {"earlyBrightness", 0, 100}, {"preDelayOffset", -50, 100}, {"reverbLevel", -70, 100},
};

inline constexpr const char* kRoomShapeNames[] = {"round", "curved", "square"};

// Applies "FIELD=VALUE" to the record; a ToolError names an unknown field, a malformed
// value or one outside the field's range.
void applySetting(ProgramRecord& record, const std::string& setting);

}  // namespace qoreverb
