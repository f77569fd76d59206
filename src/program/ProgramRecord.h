// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One reverb sound: 18 signed 32-bit values in fixed units and the name the editor shows. The
// unit of the bank, the factory table, the chunks, the editor's working copy and the voicing's
// input. A plain value: copied whole, never validated here; its readers bound what they index.
#pragma once

#include <cstdint>
#include <type_traits>

namespace qo {

inline constexpr int kRecordValueCount = 18;
inline constexpr int kRecordNameSize = 72;

struct ProgramRecord {
    std::int32_t mix;                // percent, 0..100
    std::int32_t inputLevel;         // dB, -70..0
    std::int32_t outputLevel;        // dB, -70..0
    std::int32_t decayTime;          // tenths of a second, 0..200
    std::int32_t lateLevel;          // dB offset of the late reverberation
    std::int32_t trebleColor;        // row 0..7 of the treble colour table
    std::int32_t trebleDecayTrim;    // trim of the treble decay ratio
    std::int32_t bassColor;          // row 0..7 of the bass colour table
    std::int32_t bassDecayTrim;      // trim of the bass decay ratio
    std::int32_t latePreDelayOffset; // ms added to the room's late pre-delay
    std::int32_t diffusion;          // -25..25, offset of the diffusion figure
    std::int32_t roomShape;          // 0..2: round, curved, square
    std::int32_t roomSize;           // 0..8, BOX .. SPRING
    std::int32_t earlyLevel;         // dB offset of the early reflections
    std::int32_t earlyColor;         // 0: follow trebleColor; k >= 1: early colour row k - 1
    std::int32_t earlyBrightness;    // cutoff trim of the early taps when earlyColor is not 0
    std::int32_t preDelayOffset;     // ms added to the room's early pre-delay
    std::int32_t reverbLevel;        // dB offset shared by the early and late levels
    char name[kRecordNameSize];      // NUL-terminated
};

static_assert(std::is_standard_layout_v<ProgramRecord> && std::is_trivially_copyable_v<ProgramRecord>);
static_assert(sizeof(ProgramRecord) == kRecordValueCount * 4 + kRecordNameSize);

// values[field], field 0..17, in the order of the members above.
inline constexpr std::int32_t ProgramRecord::*kRecordFields[kRecordValueCount] = {
    &ProgramRecord::mix,
    &ProgramRecord::inputLevel,
    &ProgramRecord::outputLevel,
    &ProgramRecord::decayTime,
    &ProgramRecord::lateLevel,
    &ProgramRecord::trebleColor,
    &ProgramRecord::trebleDecayTrim,
    &ProgramRecord::bassColor,
    &ProgramRecord::bassDecayTrim,
    &ProgramRecord::latePreDelayOffset,
    &ProgramRecord::diffusion,
    &ProgramRecord::roomShape,
    &ProgramRecord::roomSize,
    &ProgramRecord::earlyLevel,
    &ProgramRecord::earlyColor,
    &ProgramRecord::earlyBrightness,
    &ProgramRecord::preDelayOffset,
    &ProgramRecord::reverbLevel,
};

// Host parameter indices of the value fields.
inline constexpr int kMixParameter = 0;
inline constexpr int kInputLevelParameter = 1;
inline constexpr int kOutputLevelParameter = 2;
inline constexpr int kDecayTimeParameter = 3;
inline constexpr int kLateLevelParameter = 5;
inline constexpr int kTrebleColorParameter = 6;
inline constexpr int kTrebleDecayTrimParameter = 7;
inline constexpr int kBassColorParameter = 8;
inline constexpr int kBassDecayTrimParameter = 9;
inline constexpr int kLatePreDelayOffsetParameter = 10;
inline constexpr int kDiffusionParameter = 11;
inline constexpr int kRoomShapeParameter = 12;
inline constexpr int kRoomSizeParameter = 13;
inline constexpr int kEarlyLevelParameter = 14;
inline constexpr int kEarlyColorParameter = 15;
inline constexpr int kEarlyBrightnessParameter = 16;
inline constexpr int kPreDelayOffsetParameter = 17;
inline constexpr int kReverbLevelParameter = 18;

// The value field that holds `member`.
constexpr int fieldOf(std::int32_t ProgramRecord::*member)
{
    for (int field = 0; field < kRecordValueCount; ++field) {
        if (kRecordFields[field] == member)
            return field;
    }
    return -1;
}

// Host parameter indices 0..20 that address no value.
inline constexpr int kParameterCount = 21;
inline constexpr int kUnusedParameter = 4;
inline constexpr int kRefreshParameter = 19; // asks the editor for a full refresh
inline constexpr int kNameParameter = 20;    // stands for the name in chunks

// Whole-record codes, used in place of a parameter index.
inline constexpr int kWholeRecord = -1;
inline constexpr int kWholeRecordExceptLevels = -2; // keeps mix, inputLevel, outputLevel

// The value field a parameter index addresses (0..3 -> 0..3, 5..18 -> 4..17), or -1 for an
// index with no value storage (4, 19, 20, anything outside 0..20).
constexpr int fieldOfParameter(int index)
{
    if (index >= 0 && index <= 3)
        return index;
    if (index >= 5 && index <= 18)
        return index - 1;
    return -1;
}

// The parameter index that addresses value field 0..17.
constexpr int parameterOfField(int field) { return field <= 3 ? field : field + 1; }

inline std::int32_t& recordValue(ProgramRecord& record, int field) { return record.*kRecordFields[field]; }
inline std::int32_t recordValue(const ProgramRecord& record, int field) { return record.*kRecordFields[field]; }

// destination := source for code kWholeRecord; for kWholeRecordExceptLevels the same except
// that destination keeps its mix, inputLevel and outputLevel.
void copyRecord(ProgramRecord& destination, const ProgramRecord& source, int code);

// The loudest a record's levels are heard, dB: the voicing holds the input and output gains at
// the top of their range and each level offset (early, late, reverb) at its ceiling, so that no
// host value and no chunk can make the room loud enough to harm speakers or ears. The stored
// value stays as it came; every factory level lies below.
inline constexpr std::int32_t kGainCeilingDb = 0;
inline constexpr std::int32_t kLevelCeilingDb = 12;

// Every program of a new effect starts from this record; it is factory program 1.
inline constexpr ProgramRecord kDefaultRecord = {25, 0, 0, 25, 0, 1, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, "Default"};

} // namespace qo
