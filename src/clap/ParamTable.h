// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The record's value fields as CLAP parameters: id i is field i, in the field's own units, with
// its range and default from the field table and its text from the fields' text rules.
#pragma once

#include <clap/ext/params.h>

#include <cstdint>

#include "program/ProgramRecord.h"

namespace qo {

inline constexpr std::uint32_t kParamCount = kRecordValueCount;

// The field a parameter id names, or -1.
int fieldOfParam(clap_id id);
bool describeParam(std::uint32_t index, clap_param_info_t* info);

// A host's value in the field's units as the stored integer, held to the field's range; not a
// number gives `current`.
std::int32_t storedFromParam(int field, double value, std::int32_t current);
double paramFromStored(int field, std::int32_t stored);

bool paramText(clap_id id, double value, char* display, std::uint32_t size);
bool paramFromText(clap_id id, const char* display, double* value);

} // namespace qo
