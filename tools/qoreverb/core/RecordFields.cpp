// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordFields.h"

#include "ToolError.h"
#include "effect/FieldText.h"

#include <cctype>
#include <cstdlib>

using namespace qo;

namespace qoreverb {

namespace {

// "XTRA LARGE" is written xtra-large, one word in a shell.
std::string commandLineName(const char* shown)
{
    std::string name = shown;
    for (char& c : name)
        c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The number alone, as the field's text shows it ("2.5" of "2.5 s"); a row's number for a
// field whose values have names.
std::string numberText(int field, std::int32_t stored)
{
    if (fieldValueNameCount(field) > 0)
        return std::to_string(stored);
    char text[32];
    fieldText(field, stored, text, sizeof text);
    std::string number = text;
    return number.substr(0, number.find(' '));
}

// Field names match exactly, case included, by a walk through the table. The names passed on the
// way are collected, so an unknown name can be answered with the full list.
int fieldNamed(const std::string& name)
{
    std::string known;
    for (int field = 0; field < kRecordValueCount; ++field) {
        if (name == kRecordFieldInfo[field].name)
            return field;
        known += std::string(known.empty() ? "" : ", ") + kRecordFieldInfo[field].name;
    }
    throw ToolError("unknown field '" + name + "'; the fields are " + known + " (see 'qoreverb fields')");
}

// True as soon as a number leads the text, so "2.5s" counts as one and "grand" does not.
bool isNumber(const std::string& text)
{
    // strtod leaves end at the start of the text when it finds no number to read.
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end != text.c_str();
}

// A number outside the field's range, which fieldFromText would hold to it.
bool outsideRange(int field, const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    const RecordFieldInfo& info = kRecordFieldInfo[field];
    return value < unitsFromStored(field, info.minimum) || value > unitsFromStored(field, info.maximum);
}

// "box, tiny, ... or spring, or 0..8" for a field that picks a row, else its range and unit.
std::string acceptedValues(int field)
{
    const std::vector<std::string> names = valueNames(field);
    const std::string unit = fieldUnitText(field);
    // The last name is joined by "or" and the ones before it by commas: three names a, b and c
    // give "a, b or c".
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return (list.empty() ? "" : list + ", or ") + rangeText(field) + (unit.empty() ? "" : " " + unit);
}

// The wording for a refused value. A plain number is explained with the field's value in the
// default record: a default of 2.5 s gives "a number in s, as 2.5 or 2.5s".
std::string expectation(int field)
{
    if (fieldValueNameCount(field) > 0)
        return acceptedValues(field);
    const std::string example = numberText(field, recordValue(kDefaultRecord, field));
    const std::string unit = fieldUnitText(field);
    if (unit.empty())
        return "a number, as " + example;
    return "a number in " + unit + ", as " + example + " or " + example + unit;
}

} // namespace

std::vector<std::string> valueNames(int field)
{
    std::vector<std::string> names;
    for (int i = 0; i < fieldValueNameCount(field); ++i)
        names.push_back(commandLineName(fieldValueName(field, i)));
    return names;
}

std::string unitText(int field) { return fieldValueNameCount(field) > 0 ? "name" : fieldUnitText(field); }

std::string settingText(int field, std::int32_t stored)
{
    // A stored value without a name falls through to the number with its unit.
    if (const char* name = fieldValueName(field, stored))
        return commandLineName(name);
    return numberText(field, stored) + fieldUnitText(field);
}

std::string rangeText(int field)
{
    const RecordFieldInfo& info = kRecordFieldInfo[field];
    return numberText(field, info.minimum) + ".." + numberText(field, info.maximum);
}

// The record is written on the last line alone, so a ToolError from an earlier step leaves it as
// it was.
void applySetting(ProgramRecord& record, const std::string& setting)
{
    // Only the first '=' splits the setting; a later one stays part of the value.
    auto eq = setting.find('=');
    if (eq == std::string::npos)
        throw ToolError("--set needs FIELD=VALUE, not '" + setting + "'");
    const std::string name = setting.substr(0, eq), text = setting.substr(eq + 1);
    const int field = fieldNamed(name);
    // The text is converted into this local copy, which reaches the record once both checks have
    // passed.
    std::int32_t stored = recordValue(record, field);
    if (!fieldFromText(field, text.c_str(), &stored))
        throw ToolError(name + " takes " + expectation(field) + ", not '" + text + "'");
    // The typed text is compared, because the stored value has already been held to the range and
    // would look valid. The isNumber test comes first since strtod reads a name as 0, which says
    // nothing about its range.
    if (isNumber(text) && outsideRange(field, text))
        throw ToolError(name + " " + text + " is out of range " + acceptedValues(field));
    recordValue(record, field) = stored;
}

} // namespace qoreverb
