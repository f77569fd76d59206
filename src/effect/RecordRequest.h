// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's request for the record it refreshes from, answered alike by every door.
#pragma once

#include <cstdint>

#include "program/ProgramRecord.h"

namespace qo {

// Only the whole record (kWholeRecord) is handed over: copies `current` to destination and
// answers 1; any other index answers 0 and copies nothing.
inline std::int32_t answerRecordRequest(std::int32_t index, const ProgramRecord& current, ProgramRecord* destination)
{
    if (index != kWholeRecord)
        return 0;
    *destination = current;
    return 1;
}

} // namespace qo
