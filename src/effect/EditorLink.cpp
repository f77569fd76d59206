// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/EditorLink.h"

#include "effect/RecordRequest.h"

namespace qo {

// Carries the editor's edits into the effect and the effect's changes back to the window.
// setFromEditor stores an edit and then names the touched fields to the host, while pump runs on
// the timer and refreshes the window when the change count has moved. Both meet in shownChanges,
// the count the window last caught up with.
std::int32_t EditorLink::setFromEditor(std::int32_t index, const ProgramRecord* edited)
{
    if (index == kWholeRecord || index == kWholeRecordExceptLevels) {
        // The fields to report come from what the effect holds before and after the load, not from
        // the editor's record, because the load may hold the mix or leave the levels out.
        const ProgramRecord before = effect.currentRecord();
        effect.loadRecord(index, *edited);
        const ProgramRecord after = effect.currentRecord();
        for (int field = 0; field < kRecordValueCount; ++field) {
            if (recordValue(after, field) != recordValue(before, field))
                host.fieldEdited(field);
        }
    } else if (int field = fieldOfParameter(index); field >= 0) {
        effect.storeField(field, recordValue(*edited, field));
        host.fieldEdited(field);
    }
    // The window already shows its own edit.
    shownChanges = effect.changeCount();
    return 1;
}

std::int32_t EditorLink::getProgramRecord(std::int32_t index, ProgramRecord* destination)
{
    return answerRecordRequest(index, effect.currentRecord(), destination);
}

std::int32_t EditorLink::readLevels(float* inputPeaks, std::int32_t inputCount, float* outputPeaks,
                                    std::int32_t outputCount)
{
    effect.readInputPeaks(inputPeaks, inputCount);
    effect.readOutputPeaks(outputPeaks, outputCount);
    return 1;
}

bool EditorLink::pump(EditorView& view)
{
    // Idling comes first because its events may destroy the window, which must then not be
    // refreshed.
    view.idle();
    if (view.windowGone())
        return false;
    showChanges(view);
    return true;
}

bool EditorLink::takeHostScale(int scale)
{
    if (scale == 0)
        return false;
    askedScale = scale;
    return true;
}

void EditorLink::showChanges(EditorView& view)
{
    // The count is taken before the record, so a change landing between the two is shown again on
    // the next round.
    const std::uint32_t now = effect.changeCount();
    if (now == shownChanges)
        return;
    shownChanges = now;
    const ProgramRecord record = effect.currentRecord();
    view.refreshFromRecord(kWholeRecord, &record);
}

} // namespace qo
