// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/FieldText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>

#include "program/RecordFieldInfo.h"
#include "voicing/VoicingTables.h"

namespace qo {

namespace {

// Turns stored integers into display text and typed text back into stored integers. namesOf
// decides how a field is shown: a selector by its table of names, a field without a table as a
// number with its unit. fieldFromText tries the names first and then a number, which it accepts
// for a selector too.
const char* const* namesOf(int field, int* count)
{
    if (field == fieldOf(&ProgramRecord::roomShape)) {
        *count = int(std::size(kRoomShapeNames));
        return kRoomShapeNames;
    }
    if (field == fieldOf(&ProgramRecord::roomSize)) {
        *count = kRoomSizeCount;
        return kRoomSizeNames;
    }
    *count = 0;
    return nullptr;
}

// Names match whatever their case, a hyphen standing for a space ("xtra-large").
bool sameName(const char* typed, std::size_t length, const char* name)
{
    if (std::strlen(name) != length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = typed[i] == '-' ? ' ' : typed[i];
        // tolower is undefined for negative characters, so both sides pass through unsigned char.
        if (std::tolower(static_cast<unsigned char>(c)) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

} // namespace

int fieldValueNameCount(int field)
{
    int count = 0;
    namesOf(field, &count);
    return count;
}

const char* fieldValueName(int field, std::int32_t stored)
{
    int count = 0;
    const char* const* names = namesOf(field, &count);
    // A number field has a count of 0, so the range test fails before the null table is indexed.
    return stored >= 0 && stored < count ? names[stored] : nullptr;
}

const char* fieldUnitText(int field)
{
    switch (kRecordFieldInfo[field].unit) {
    case FieldUnit::percent: return "%";
    case FieldUnit::decibel: return "dB";
    case FieldUnit::seconds: return "s";
    case FieldUnit::milliseconds: return "ms";
    case FieldUnit::none: break;
    }
    return "";
}

void fieldText(int field, std::int32_t stored, char* text, std::size_t size)
{
    if (const char* name = fieldValueName(field, stored)) {
        std::snprintf(text, size, "%s", name);
        return;
    }
    const char* unit = fieldUnitText(field);
    const char* gap = *unit != '\0' ? " " : "";
    // A field stored in whole units prints as an integer; any other gets one decimal, so 25 at ten
    // steps to the second reads "2.5 s".
    if (kRecordFieldInfo[field].storedPerUnit == 1) {
        std::snprintf(text, size, "%d%s%s", int(stored), gap, unit);
    } else {
        std::snprintf(text, size, "%.1f%s%s", double(unitsFromStored(field, stored)), gap, unit);
    }
}

bool fieldFromText(int field, const char* text, std::int32_t* stored)
{
    if (text == nullptr)
        return false;
    while (isSpace(*text))
        ++text;
    std::size_t length = std::strlen(text);
    // Only the length is shortened: the text stays as it was, and strtod stops before the trailing
    // spaces by itself.
    while (length > 0 && isSpace(text[length - 1]))
        --length;
    int count = 0;
    const char* const* names = namesOf(field, &count);
    for (int i = 0; i < count; ++i) {
        if (sameName(text, length, names[i])) {
            *stored = i;
            return true;
        }
    }
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // end == text means no number was found; strtod also reads "inf" and "nan", which no stored
    // integer can stand for.
    if (end == text || !std::isfinite(value))
        return false;
    while (end < text + length && isSpace(*end))
        ++end;
    const std::size_t rest = std::size_t(text + length - end);
    // In "-12 dB" strtod stops after -12, and the two characters left match the unit in any case.
    // "250 ms" typed for a field in seconds is refused, since units are compared and not
    // converted.
    if (rest != 0 && (rest != std::strlen(fieldUnitText(field)) || strncasecmp(end, fieldUnitText(field), rest) != 0))
        return false;
    *stored = storedFromUnits(field, value, *stored);
    return true;
}

} // namespace qo
