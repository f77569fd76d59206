// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program record as the command line names it: each value field by its member name, its
// value in the unit a user thinks in (seconds, dB, ms, %; the unit written or left out, as
// the LV2 port takes it), or by name for a field that picks a row (roomShape=square,
// roomSize=grand). `fields`, `programs`, `params` and `--set` all read the one table of
// program/RecordFieldInfo.h, and the texts of effect/FieldText.h.

#include "program/RecordFieldInfo.h"

#include <string>
#include <vector>

namespace qoreverb {

// The names `--set` takes for the field's values, value 0 first (lower case, a hyphen for a
// space); empty for a plain number.
std::vector<std::string> valueNames(int field);
// The unit a field's number is in ("s", "dB", "ms", "%"), "name" for a field that picks a row,
// "" for a plain number.
std::string unitText(int field);
// The value as one word `--set` takes back: its name, or the number with its unit ("2.5s",
// "-3dB", "100%").
std::string settingText(int field, std::int32_t stored);
// The field's range in its unit: "0.0..20.0" (seconds), "0..8" (rows, also named).
std::string rangeText(int field);

// Applies "FIELD=VALUE" to the record; a ToolError names an unknown field, a malformed value
// or one outside the field's range.
void applySetting(qo::ProgramRecord& record, const std::string& setting);

} // namespace qoreverb
