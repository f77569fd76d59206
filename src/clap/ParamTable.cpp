// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clap/ParamTable.h"

#include <cmath>
#include <cstdio>

#include "clap/ClapExtensions.h"
#include "effect/FieldText.h"
#include "program/RecordFieldInfo.h"

namespace qo {

namespace {

// The format's stepped parameters take whole numbers only: a field kept in tenths is not one.
clap_param_info_flags flagsOf(int field)
{
    clap_param_info_flags flags = CLAP_PARAM_IS_AUTOMATABLE;
    // One stored step per unit means whole numbers. With ten steps per unit, 2.5 would be a valid
    // value, so such a field must not be flagged as stepped.
    if (kRecordFieldInfo[field].storedPerUnit == 1)
        flags |= CLAP_PARAM_IS_STEPPED;
    if (fieldValueNameCount(field) > 0)
        flags |= CLAP_PARAM_IS_ENUM;
    return flags;
}

} // namespace

// The id is unsigned, so one comparison covers every bad value, including the format's invalid id,
// its largest number.
int fieldOfParam(clap_id id) { return id < kParamCount ? static_cast<int>(id) : -1; }

bool describeParam(std::uint32_t index, clap_param_info_t* info)
{
    const int field = fieldOfParam(index);
    if (field < 0 || info == nullptr)
        return false;
    const RecordFieldInfo& table = kRecordFieldInfo[field];
    *info = clap_param_info_t{};
    // Index and id are the same number, which lets fieldOfParam serve for both.
    info->id = index;
    info->flags = flagsOf(field);
    // A label longer than the host's array is cut and still ends in a null.
    std::snprintf(info->name, sizeof info->name, "%s", table.label);
    // Range and default pass through the same conversion as live values, so all of them share the
    // field's units.
    info->min_value = paramFromStored(field, table.minimum);
    info->max_value = paramFromStored(field, table.maximum);
    info->default_value = paramFromStored(field, recordValue(kDefaultRecord, field));
    return true;
}

std::int32_t storedFromParam(int field, double value, std::int32_t current)
{
    return storedFromUnits(field, value, current);
}

double paramFromStored(int field, std::int32_t stored) { return unitsFromStored(field, stored); }

bool paramText(clap_id id, double value, char* display, std::uint32_t size)
{
    const int field = fieldOfParam(id);
    // NaN is refused here because storedFromParam would otherwise return the 0 passed as `current`
    // and show it as a real value.
    if (field < 0 || display == nullptr || size == 0 || std::isnan(value))
        return false;
    // The value goes through its stored integer first, so the text shows what the field would
    // hold, not what was passed in.
    fieldText(field, storedFromParam(field, value, 0), display, size);
    return true;
}

bool paramFromText(clap_id id, const char* display, double* value)
{
    const int field = fieldOfParam(id);
    std::int32_t stored = 0;
    // The text is parsed last, once the field and pointers are known to be good, and `value` is
    // written only on success.
    if (field < 0 || display == nullptr || value == nullptr || !fieldFromText(field, display, &stored))
        return false;
    *value = paramFromStored(field, stored);
    return true;
}

} // namespace qo
