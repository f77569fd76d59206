// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The values the editor's own controls set a field to, from the field table: the field's
// stored range, except that the editor never sets a decay below kEditorDecayMinimum.
#pragma once

#include "program/RecordFieldInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qo {

struct EditRange {
    std::int32_t minimum, maximum;

    constexpr int steps() const { return maximum - minimum; }
    constexpr std::int32_t clamped(std::int64_t v) const
    {
        return std::int32_t(std::clamp<std::int64_t>(v, minimum, maximum));
    }
    // A typed value truncated toward zero and held to the range; the clamp comes first so
    // that a huge typed number cannot overflow the conversion.
    std::int32_t truncated(float v) const
    {
        return std::int32_t(std::trunc(std::clamp(v, float(minimum), float(maximum))));
    }
};

// The range of the field behind a host parameter index, as the editor edits it.
constexpr EditRange editRange(int parameter)
{
    const RecordFieldInfo& info = kRecordFieldInfo[fieldOfParameter(parameter)];
    return {parameter == kDecayTimeParameter ? kEditorDecayMinimum : info.minimum, info.maximum};
}

} // namespace qo
