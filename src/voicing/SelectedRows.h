// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The table rows a record's selector fields pick. A record from outside the parameter caps and
// the editor can hold any value, so each selector is held to the nearest row of its table.
#pragma once

#include <cstdint>

#include "program/ProgramRecord.h"
#include "voicing/VoicingTables.h"

namespace qo {

int selectedShape(const ProgramRecord& record);
const RoomFigures& selectedRoom(const ProgramRecord& record);
const TrebleColorRow& selectedTrebleColor(const ProgramRecord& record);
const BassColorRow& selectedBassColor(const ProgramRecord& record);

// The early filters' colour row and brightness trim: row earlyColor - 1 with trim
// earlyBrightness when earlyColor is not 0, else row trebleColor with trim 0.
struct EarlyColorSelection {
    const EarlyColorRow& row;
    std::int32_t brightness;
};
EarlyColorSelection selectedEarlyColor(const ProgramRecord& record);

} // namespace qo
