// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicing/SelectedRows.h"

#include <algorithm>

namespace qo {

namespace {

// Takes 64 bits so that a caller can pass a difference without wrapping. A selector of -3 gives
// row 0, and one equal to rowCount gives the last row; rowCount must be at least 1, or the clamp's
// bounds would cross.
int nearestRow(std::int64_t selector, int rowCount)
{
    return static_cast<int>(std::clamp<std::int64_t>(selector, 0, rowCount - 1));
}

} // namespace

int selectedShape(const ProgramRecord& record) { return nearestRow(record.roomShape, kRoomShapeCount); }

const RoomFigures& selectedRoom(const ProgramRecord& record)
{
    return kRoomTable[selectedShape(record)][nearestRow(record.roomSize, kRoomSizeCount)];
}

const TrebleColorRow& selectedTrebleColor(const ProgramRecord& record)
{
    return kTrebleColorTable[nearestRow(record.trebleColor, kColorRowCount)];
}

const BassColorRow& selectedBassColor(const ProgramRecord& record)
{
    return kBassColorTable[nearestRow(record.bassColor, kColorRowCount)];
}

EarlyColorSelection selectedEarlyColor(const ProgramRecord& record)
{
    const auto& rows = kEarlyColorTable[selectedShape(record)];
    // Zero borrows the treble colour's row number; otherwise the field counts from 1, so 1 picks
    // row 0 and -1 is held there too.
    if (record.earlyColor != 0) {
        // Formed in 64 bits: earlyColor - 1 overflows int32 at its lowest value.
        return {rows[nearestRow(std::int64_t{record.earlyColor} - 1, kColorRowCount)], record.earlyBrightness};
    }
    // Trim 0 makes brightnessFactor 1.0, so earlyBrightness has no effect here.
    return {rows[nearestRow(record.trebleColor, kColorRowCount)], 0};
}

} // namespace qo
