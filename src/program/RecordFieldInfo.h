// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The record's value fields as people and other programs name them: the member's name (the
// command line's field name and the LV2 port's symbol), a label, the unit a user thinks in, the
// stored range, how many stored steps make one unit, and what the field does. Where the record fixes no
// range, the host parameter's range, widened to the factory table's own values (earlyLevel -50,
// reverbLevel -4) down to the floor of the record's other levels; the level offsets end at the
// ceiling where their gain is held. Every reader of a range (the host conversions' caps, the mix
// rule, the editor, the command line's --set, the LV2 ports) takes it from here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "program/ProgramRecord.h"

namespace qo {

enum class FieldUnit { none, percent, decibel, seconds, milliseconds };

struct RecordFieldInfo {
    const char* name;
    const char* label;
    FieldUnit unit;
    std::int32_t minimum, maximum; // stored integers
    std::int32_t storedPerUnit;    // stored steps per unit: 10 for a time kept in tenths
    const char* meaning;
};

// In the record's field order.
inline constexpr RecordFieldInfo kRecordFieldInfo[kRecordValueCount] = {
    {"mix", "Mix", FieldUnit::percent, 0, 100, 1, "dry/wet balance; held at 100 where the host adds the dry signal"},
    {"inputLevel", "Input level", FieldUnit::decibel, kLevelFloorDb, kGainCeilingDb, 1, "gain at the input"},
    {"outputLevel", "Output level", FieldUnit::decibel, kLevelFloorDb, kGainCeilingDb, 1, "gain at the output"},
    {"decayTime", "Decay time", FieldUnit::seconds, 0, 200, 10, "reverberation time"}, // editor's floor below
    {"lateLevel", "Late level", FieldUnit::decibel, 0, kLevelCeilingDb, 1,
     "level of the late reverberation, added to the room's"},
    {"trebleColor", "Treble colour", FieldUnit::none, 0, 7, 1,
     "treble colour: crossover and decay of the highs, 0 dark .. 7 bright"},
    {"trebleDecayTrim", "Treble decay trim", FieldUnit::none, 0, 100, 1, "lengthens the treble decay, 2 % per step"},
    {"bassColor", "Bass colour", FieldUnit::none, 0, 7, 1,
     "bass colour: crossover and decay of the lows, 0 long .. 7 short"},
    {"bassDecayTrim", "Bass decay trim", FieldUnit::none, 0, 100, 1, "lengthens the bass decay, 2 % per step"},
    {"latePreDelayOffset", "Late pre-delay offset", FieldUnit::milliseconds, 0, 100, 1,
     "added to the room's pre-delay of the late reverberation"},
    {"diffusion", "Diffusion", FieldUnit::none, -25, 25, 1, "added to the room's diffusion: higher is denser"},
    {"roomShape", "Room shape", FieldUnit::none, 0, 2, 1, "room shape: the set of room and reflection tables"},
    {"roomSize", "Room size", FieldUnit::none, 0, 8, 1, "room size: early reflection times, levels and pre-delays"},
    {"earlyLevel", "Early level", FieldUnit::decibel, kLevelFloorDb, kLevelCeilingDb, 1,
     "level of the early reflections, added to the room's"},
    {"earlyColor", "Early colour", FieldUnit::none, 0, 100, 1,
     "0: the early reflections follow trebleColor; k: early colour row k-1"},
    {"earlyBrightness", "Early brightness", FieldUnit::none, 0, 100, 1,
     "brightens the early reflections when earlyColor is not 0"},
    {"preDelayOffset", "Pre-delay offset", FieldUnit::milliseconds, -50, 100, 1,
     "added to the room's early pre-delay; negative shortens it"},
    {"reverbLevel", "Reverb level", FieldUnit::decibel, kLevelFloorDb, kLevelCeilingDb, 1,
     "level offset of the early and late parts together"},
};
// The editor's least decayTime: it never sets a decay of nothing; a host's or chunk's 0 sounds as 1 and 2 do.
inline constexpr std::int32_t kEditorDecayMinimum = 1;

inline constexpr const char* kRoomShapeNames[] = {"round", "curved", "square"};

// A value in the field's unit as the stored integer: rounded to the nearest step, held to the
// field's range; a value that is not a number gives `fallback`. The value is held to the range
// before it becomes the float it is rounded from, so that no value is beyond a float; in the
// range, a host's double rounds as the float a port or a VST2 host gives.
inline std::int32_t storedFromUnits(int field, double value, std::int32_t fallback)
{
    const RecordFieldInfo& info = kRecordFieldInfo[field];
    if (std::isnan(value))
        return fallback;
    const double held =
        std::clamp(value, double(info.minimum) / info.storedPerUnit, double(info.maximum) / info.storedPerUnit);
    const double steps = std::round(double(static_cast<float>(held)) * info.storedPerUnit);
    return std::clamp(static_cast<std::int32_t>(steps), info.minimum, info.maximum);
}

// The stored integer in the field's unit.
inline float unitsFromStored(int field, std::int32_t stored)
{
    return static_cast<float>(double(stored) / kRecordFieldInfo[field].storedPerUnit);
}

} // namespace qo
