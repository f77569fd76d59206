// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A value field as a host shows it: the stored integer in the field's unit ("2.5 s", "-12 dB",
// "square"), and text a user typed back into the stored integer. The doors' value strings all
// come from here and from the field table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qo {

// The names of a selector's values, value 0 first (room shapes, room sizes), or 0 names for a
// field that holds a number.
int fieldValueNameCount(int field);
const char* fieldValueName(int field, std::int32_t stored); // null outside 0..count-1

// The unit a field's number is shown in ("dB", "s", "%", "ms"), "" for none.
const char* fieldUnitText(int field);

// The stored value as text: its name, or the number in the field's unit with that unit
// ("2.5 s"). Always NUL-terminated within `size` bytes (size >= 1).
void fieldText(int field, std::int32_t stored, char* text, std::size_t size);
// A value's name (any case) or a number in the field's unit, with or without the unit: the
// stored integer, rounded to a step and held to the field's range. False, changing nothing,
// for text that is neither.
bool fieldFromText(int field, const char* text, std::int32_t* stored);

} // namespace qo
