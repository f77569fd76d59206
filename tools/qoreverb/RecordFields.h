#pragma once
// The program record as the command line names it: each value field by its member name,
// with the unit and range `--set` accepts, what it does, and the names it takes for the
// values of a field that picks a row (roomShape=square, roomSize=grand). `fields`,
// `programs` and `--set` all read the one table of effect/RecordFieldInfo.h.

#include "effect/RecordFieldInfo.h"

#include <string>
#include <vector>

namespace qoreverb {

// The names `--set` takes for the field's values, value 0 first; empty for a plain number.
std::vector<std::string> valueNames(int field);
// The value as `fields` and `programs` show it: its name, or the number.
std::string shownValue(int field, std::int32_t value);

// Applies "FIELD=VALUE" (a number in the field's unit, or a value's name) to the record; a
// ToolError names an unknown field, a malformed value or one outside the field's range.
void applySetting(qo::ProgramRecord& record, const std::string& setting);

} // namespace qoreverb
