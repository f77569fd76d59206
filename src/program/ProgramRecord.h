// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One reverb sound: 18 signed 32-bit values in fixed units and the name the editor shows. The
// unit of the bank, the factory table, the chunks, the editor's working copy and the voicing's
// input. A plain value: copied whole, never validated here; its readers bound what they index.
// Each field's range, unit and meaning are in kRecordFieldInfo (RecordFieldInfo.h).
#pragma once

#include <cstdint>
#include <type_traits>

namespace qo {

inline constexpr int kRecordValueCount = 18;
inline constexpr int kRecordNameSize = 72;

struct ProgramRecord {
    std::int32_t mix;                // percent
    std::int32_t inputLevel;         // dB
    std::int32_t outputLevel;        // dB
    std::int32_t decayTime;          // tenths of a second
    std::int32_t lateLevel;          // dB offset of the late reverberation
    std::int32_t trebleColor;        // row of the treble colour table
    std::int32_t trebleDecayTrim;    // trim of the treble decay ratio
    std::int32_t bassColor;          // row of the bass colour table
    std::int32_t bassDecayTrim;      // trim of the bass decay ratio
    std::int32_t latePreDelayOffset; // ms added to the room's late pre-delay
    std::int32_t diffusion;          // offset of the diffusion figure
    std::int32_t roomShape;          // round, curved, square
    std::int32_t roomSize;           // BOX .. SPRING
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

// The value field that holds `member`.
constexpr int fieldOf(std::int32_t ProgramRecord::*member)
{
    for (int field = 0; field < kRecordValueCount; ++field) {
        if (kRecordFields[field] == member)
            return field;
    }
    return -1;
}

// Host parameter indices 0..20: the value fields in their order, with index 4 between
// decayTime and lateLevel addressing no value, then two that stand for the whole record.
inline constexpr int kParameterCount = 21;
inline constexpr int kRefreshParameter = 19; // asks the editor for a full refresh
inline constexpr int kNameParameter = 20;    // stands for the name in chunks

// The value field each parameter index addresses; -1 where it has no value storage.
inline constexpr int kFieldOfParameter[kParameterCount] = {0,  1,  2,  3,  -1, 4,  5,  6,  7,  8, 9,
                                                           10, 11, 12, 13, 14, 15, 16, 17, -1, -1};

// The value field a parameter index addresses, or -1 for one with no value storage (4, 19, 20,
// anything outside 0..20).
constexpr int fieldOfParameter(int index)
{
    return index >= 0 && index < kParameterCount ? kFieldOfParameter[index] : -1;
}

// The parameter index that addresses value field 0..17.
constexpr int parameterOfField(int field)
{
    for (int index = 0; index < kParameterCount; ++index) {
        if (kFieldOfParameter[index] == field)
            return index;
    }
    return -1;
}

// The parameter index of the field that holds `member`.
constexpr int parameterOf(std::int32_t ProgramRecord::*member) { return parameterOfField(fieldOf(member)); }

inline constexpr int kMixParameter = parameterOf(&ProgramRecord::mix);
inline constexpr int kInputLevelParameter = parameterOf(&ProgramRecord::inputLevel);
inline constexpr int kOutputLevelParameter = parameterOf(&ProgramRecord::outputLevel);
inline constexpr int kDecayTimeParameter = parameterOf(&ProgramRecord::decayTime);
inline constexpr int kLateLevelParameter = parameterOf(&ProgramRecord::lateLevel);
inline constexpr int kTrebleColorParameter = parameterOf(&ProgramRecord::trebleColor);
inline constexpr int kTrebleDecayTrimParameter = parameterOf(&ProgramRecord::trebleDecayTrim);
inline constexpr int kBassColorParameter = parameterOf(&ProgramRecord::bassColor);
inline constexpr int kBassDecayTrimParameter = parameterOf(&ProgramRecord::bassDecayTrim);
inline constexpr int kLatePreDelayOffsetParameter = parameterOf(&ProgramRecord::latePreDelayOffset);
inline constexpr int kDiffusionParameter = parameterOf(&ProgramRecord::diffusion);
inline constexpr int kRoomShapeParameter = parameterOf(&ProgramRecord::roomShape);
inline constexpr int kRoomSizeParameter = parameterOf(&ProgramRecord::roomSize);
inline constexpr int kEarlyLevelParameter = parameterOf(&ProgramRecord::earlyLevel);
inline constexpr int kEarlyColorParameter = parameterOf(&ProgramRecord::earlyColor);
inline constexpr int kEarlyBrightnessParameter = parameterOf(&ProgramRecord::earlyBrightness);
inline constexpr int kPreDelayOffsetParameter = parameterOf(&ProgramRecord::preDelayOffset);
inline constexpr int kReverbLevelParameter = parameterOf(&ProgramRecord::reverbLevel);

// Whole-record codes, used in place of a parameter index.
inline constexpr int kWholeRecord = -1;
inline constexpr int kWholeRecordExceptLevels = -2; // keeps mix, inputLevel, outputLevel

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
// The bottom of the input and output levels, dB, and of the level offsets' range.
inline constexpr std::int32_t kLevelFloorDb = -70;

// Every program of a new effect starts from this record; it is factory program 1.
inline constexpr ProgramRecord kDefaultRecord = {25, 0, 0, 25, 0, 1, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, "Default"};

} // namespace qo
