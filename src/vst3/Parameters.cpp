// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/Parameters.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "effect/FieldText.h"
#include "program/FactoryPrograms.h"
#include "program/RecordFieldInfo.h"
#include "vst3/Utf16Text.h"
#include "vst3/Vst3Constants.h"

namespace qo::vst3 {

namespace {

// The span is one less than the number of values: a field stored as -10..10 has 21 values and 20
// steps. Both conversions and the step count told to the host use it, so they agree. It must not
// be 0, since normalizedFromStored divides by it.
std::int32_t stepsOf(int field) { return kRecordFieldInfo[field].maximum - kRecordFieldInfo[field].minimum; }

void describeField(int field, v3_param_info& info)
{
    const RecordFieldInfo& fieldInfo = kRecordFieldInfo[field];
    info.param_id = v3_param_id(field);
    toUtf16(fieldInfo.label, info.title, 128);
    toUtf16(fieldInfo.label, info.short_title, 128);
    toUtf16(fieldUnitText(field), info.units, 128);
    info.step_count = stepsOf(field);
    info.default_normalised_value = normalizedFromStored(field, recordValue(kDefaultRecord, field));
    info.unit_id = kRootUnit;
    info.flags = V3_PARAM_CAN_AUTOMATE | (fieldValueNameCount(field) > 0 ? V3_PARAM_IS_LIST : 0);
}

// Not automatable: a host replaying it after a state load would overwrite the loaded program.
void describeProgram(v3_param_info& info)
{
    info.param_id = kProgramParameter;
    toUtf16("Program", info.title, 128);
    toUtf16("Program", info.short_title, 128);
    toUtf16("", info.units, 128);
    // One less than the number of programs, the same divisor normalizedFromProgram uses, so each
    // host step lands on one program.
    info.step_count = kFactoryProgramCount - 1;
    info.default_normalised_value = 0.0;
    info.unit_id = kRootUnit;
    info.flags = V3_PARAM_IS_LIST | V3_PARAM_PROGRAM_CHANGE;
}

// Names are tried before numbers, ignoring case. Numbers count from 1, so "1" gives program 0. On
// false, `normalized` is left unwritten.
bool programFromText(const char* text, double* normalized)
{
    for (int program = 0; program < kFactoryProgramCount; ++program) {
        if (strcasecmp(text, kFactoryPrograms[std::size_t(program)].name) == 0) {
            *normalized = normalizedFromProgram(program);
            return true;
        }
    }
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // Refuses text without digits and text with anything after them, such as "3x". The range is
    // checked while the number is still a long, so an overflowing one, which strtol holds to the
    // limits of long, is refused before the narrowing to int.
    if (end == text || *end != 0 || number < 1 || number > kFactoryProgramCount)
        return false;
    *normalized = normalizedFromProgram(int(number - 1));
    return true;
}

} // namespace

// Compared as an id, before the narrowing, so a huge id cannot turn into a negative or valid
// field.
int fieldOfId(v3_param_id id) { return id < v3_param_id(kRecordValueCount) ? int(id) : -1; }

bool describeParameter(std::int32_t index, v3_param_info& info)
{
    if (index < 0 || index >= kParameterTotal)
        return false;
    info = {};
    // For fields the index is also the id; the last index is the program parameter, whose id is
    // kProgramParameter instead.
    if (index < kRecordValueCount)
        describeField(index, info);
    else
        describeProgram(info);
    return true;
}

std::optional<std::int32_t> storedFromNormalized(int field, double normalized)
{
    // Must come before the clamp: fmax drops a NaN in favour of 0.0, which would pass for the
    // field's minimum.
    if (!std::isfinite(normalized))
        return std::nullopt;
    const double n = std::fmin(std::fmax(normalized, 0.0), 1.0);
    // With limits -10..10, 0.33 gives 0.33 * 20 = 6.6, rounded to 7, so -3 is stored.
    return kRecordFieldInfo[field].minimum + std::int32_t(std::lround(n * stepsOf(field)));
}

double normalizedFromStored(int field, std::int32_t stored)
{
    const double n = double(stored - kRecordFieldInfo[field].minimum) / stepsOf(field);
    // A stored value outside the field's limits reads as the nearer end.
    return std::fmin(std::fmax(n, 0.0), 1.0);
}

std::optional<int> programFromNormalized(double normalized)
{
    if (!std::isfinite(normalized))
        return std::nullopt;
    const double n = std::fmin(std::fmax(normalized, 0.0), 1.0);
    return int(std::lround(n * (kFactoryProgramCount - 1)));
}

double normalizedFromProgram(int program) { return double(program) / (kFactoryProgramCount - 1); }

bool parameterText(v3_param_id id, double normalized, char* text, std::size_t size)
{
    const int field = fieldOfId(id);
    if (field >= 0) {
        const std::optional<std::int32_t> stored = storedFromNormalized(field, normalized);
        if (stored)
            fieldText(field, *stored, text, size);
        return stored.has_value();
    }
    const std::optional<int> program = id == kProgramParameter ? programFromNormalized(normalized) : std::nullopt;
    if (program)
        std::snprintf(text, size, "%s", kFactoryPrograms[std::size_t(*program)].name);
    return program.has_value();
}

bool parameterFromText(v3_param_id id, const char* text, double* normalized)
{
    const int field = fieldOfId(id);
    if (field < 0)
        return id == kProgramParameter && programFromText(text, normalized);
    std::int32_t stored = 0;
    // Typed text passes through the stored integer, so the answer lies on one of the field's
    // steps.
    if (!fieldFromText(field, text, &stored))
        return false;
    *normalized = normalizedFromStored(field, stored);
    return true;
}

double plainFromNormalized(v3_param_id id, double normalized)
{
    const int field = fieldOfId(id);
    if (field >= 0) {
        const std::optional<std::int32_t> stored = storedFromNormalized(field, normalized);
        // There is no way to report failure here, so a value that is not finite reads as the
        // field's default.
        return unitsFromStored(field, stored.value_or(recordValue(kDefaultRecord, field)));
    }
    return programFromNormalized(normalized).value_or(0);
}

double normalizedFromPlain(v3_param_id id, double plain)
{
    const int field = fieldOfId(id);
    if (field >= 0)
        return normalizedFromStored(field, storedFromUnits(field, plain, recordValue(kDefaultRecord, field)));
    if (id != kProgramParameter || !std::isfinite(plain))
        return 0.0;
    // Held to the list before rounding, so the cast to int stays in range: -2.0 picks program 0.
    return normalizedFromProgram(int(std::lround(std::fmin(std::fmax(plain, 0.0), kFactoryProgramCount - 1))));
}

} // namespace qo::vst3
