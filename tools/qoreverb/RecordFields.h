#pragma once
// The program record as the command line names it: each value field by its member name,
// with the unit and range `--set` accepts, what it does, and the names it takes for the
// values of a field that picks a row (roomShape=square, roomSize=grand). `fields`,
// `programs` and `--set` all read this one table.

#include "effect/ProgramRecord.h"

#include <string>
#include <vector>

namespace qoreverb {

struct RecordField {
    const char* name;
    int minimum, maximum;
    const char* unit;
    const char* meaning;
};

// In the record's field order. Where the record fixes no range, the host parameter's
// range, widened to the factory table's own values (earlyLevel -50, reverbLevel -4)
// down to the -70 dB floor of the record's other levels.
inline constexpr RecordField kRecordFieldInfo[kRecordValueCount] = {
    {"mix", 0, 100, "%", "dry/wet balance; held at 100 where the host adds the dry signal (use --dry)"},
    {"inputLevel", -70, 0, "dB", "gain at the input"},
    {"outputLevel", -70, 0, "dB", "gain at the output"},
    {"decayTime", 0, 200, "0.1 s", "reverberation time: 25 is 2.5 s"},
    {"lateLevel", 0, 100, "dB", "level of the late reverberation, added to the room's"},
    {"trebleColor", 0, 7, "row", "treble colour: crossover and decay of the highs, 0 dark .. 7 bright"},
    {"trebleDecayTrim", 0, 100, "2 %", "lengthens the treble decay, 2 % per step"},
    {"bassColor", 0, 7, "row", "bass colour: crossover and decay of the lows, 0 long .. 7 short"},
    {"bassDecayTrim", 0, 100, "2 %", "lengthens the bass decay, 2 % per step"},
    {"latePreDelayOffset", 0, 100, "ms", "added to the room's pre-delay of the late reverberation"},
    {"diffusion", -25, 25, "step", "added to the room's diffusion: higher is denser"},
    {"roomShape", 0, 2, "name", "room shape: the set of room and reflection tables"},
    {"roomSize", 0, 8, "name", "room size: early reflection times, levels and pre-delays"},
    {"earlyLevel", -70, 100, "dB", "level of the early reflections, added to the room's"},
    {"earlyColor", 0, 100, "row+1", "0: the early reflections follow trebleColor; k: early colour row k-1"},
    {"earlyBrightness", 0, 100, "step", "brightens the early reflections when earlyColor is not 0"},
    {"preDelayOffset", -50, 100, "ms", "added to the room's early pre-delay; negative shortens it"},
    {"reverbLevel", -70, 100, "dB", "level offset of the early and late parts together"},
};

inline constexpr const char* kRoomShapeNames[] = {"round", "curved", "square"};

// The field that `member` is.
int fieldOf(std::int32_t ProgramRecord::*member);

// The names `--set` takes for the field's values, value 0 first; empty for a plain number.
std::vector<std::string> valueNames(int field);
// The value as `fields` and `programs` show it: its name, or the number.
std::string shownValue(int field, std::int32_t value);

// Applies "FIELD=VALUE" (a number in the field's unit, or a value's name) to the record; a
// ToolError names an unknown field, a malformed value or one outside the field's range.
void applySetting(ProgramRecord& record, const std::string& setting);

}  // namespace qoreverb
