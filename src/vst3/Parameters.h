// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The host's view of the record: one parameter per value field (its id is the field, so ids
// stay stable), each a stepped value over the field's stored integers, plus a program
// parameter that picks a factory program. Normalised values map to stored integers through
// stored = minimum + round(n * (maximum - minimum)).
#pragma once

#include <travesty/base.h>
#include <travesty/edit_controller.h>

#include <cstdint>
#include <optional>

#include "program/ProgramRecord.h"

namespace qo::vst3 {

inline constexpr v3_param_id kProgramParameter = 1000;
inline constexpr std::int32_t kParameterTotal = kRecordValueCount + 1;

// The value field a parameter id addresses, or -1 (the program parameter, unknown ids).
int fieldOfId(v3_param_id id);

// False for an index outside 0..kParameterTotal - 1.
bool describeParameter(std::int32_t index, v3_param_info& info);

// A host's normalised value as a stored integer of the field; nothing for a value that is not a
// number. Values outside 0..1 are held to it.
std::optional<std::int32_t> storedFromNormalized(int field, double normalized);
double normalizedFromStored(int field, std::int32_t stored);

// The factory program a normalised value of the program parameter picks, or nothing.
std::optional<int> programFromNormalized(double normalized);
double normalizedFromProgram(int program);

// The value as text, for a known id; false otherwise (or for a value that is not a number).
bool parameterText(v3_param_id id, double normalized, char* text, std::size_t size);
// Text a user typed as a normalised value; false for an unknown id or text that reads as no value.
bool parameterFromText(v3_param_id id, const char* text, double* normalized);

// Plain values: a field's in its unit, the program parameter's as the program index.
double plainFromNormalized(v3_param_id id, double normalized);
double normalizedFromPlain(v3_param_id id, double plain);

} // namespace qo::vst3
