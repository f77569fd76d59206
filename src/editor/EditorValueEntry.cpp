// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Typed value entry: a double-click on a level, the pre-delay or the decay asks for a number,
// which is stored as the control's own edit would store it.
#include "controls/ValueEntryDialog.h"
#include "editor/EditRange.h"
#include "editor/EditorIds.h"
#include "editor/EditorWindow.h"
#include "editor/ReadOutTexts.h"

#include <cmath>
#include <cstdio>

namespace qo {

namespace {

namespace Id = ControlId;

// The controls a double-click asks a value for: the field it sets, the units the box shows and
// what shows the answer.
struct TypedField {
    int control;
    int parameter;
    const char* units;
    EditorReadOut readOut;
};

using R = EditorReadOut;
constexpr TypedField kTypedFields[] = {
    {Id::InputSlider, kInputLevelParameter, "dB", R::LevelAndSlider},
    {Id::InputDisplay, kInputLevelParameter, "dB", R::LevelAndSlider},
    {Id::OutputSlider, kOutputLevelParameter, "dB", R::LevelAndSlider},
    {Id::OutputDisplay, kOutputLevelParameter, "dB", R::LevelAndSlider},
    {Id::PreDelayUpButton, kPreDelayOffsetParameter, "ms", R::PreDelay},
    {Id::PreDelayDownButton, kPreDelayOffsetParameter, "ms", R::PreDelay},
    {Id::PreDelayDisplay, kPreDelayOffsetParameter, "ms", R::PreDelay},
    {Id::DecayLine, kDecayTimeParameter, "secs", R::Display},
};

} // namespace

void EditorWindow::typedEntry(const NotifyHeader& header)
{
    const TypedField* field = rowOfControl(kTypedFields, header.id);
    if (!field)
        return;
    ValueQuestion q;
    q.value = typedQuestion(field->parameter);
    q.units = field->units;
    q.screen = system().cursorPos();
    q.focusReturn = header.from;
    askValue(q, [this, field](std::optional<float> typed) {
        if (typed && !std::isnan(*typed))
            edit(field->parameter, storedFromTyped(field->parameter, *typed), field->readOut);
    });
}

// The value the box opens with, as the control shows it.
float EditorWindow::typedQuestion(int parameter) const
{
    switch (parameter) {
    case kDecayTimeParameter: return float(workingRecord_.decayTime) * 0.1f;
    case kPreDelayOffsetParameter: return float(shownPreDelay());
    default: return float(recordValue(workingRecord_, fieldOfParameter(parameter)));
    }
}

// A typed level is truncated; a decay is rounded to tenths; a pre-delay is typed as the read-out
// shows it, the room's part included.
std::int64_t EditorWindow::storedFromTyped(int parameter, float typed) const
{
    switch (parameter) {
    case kDecayTimeParameter: return editRange(parameter).truncated(typed * 10.0f + 0.4999f);
    case kPreDelayOffsetParameter: return std::int64_t(kShownPreDelay.truncated(typed)) - roomPreDelay();
    default: return editRange(parameter).truncated(typed);
    }
}

// The value-entry dialog at the pointer, unless the owner asks in its own way. A box already
// open keeps its question; the new one goes unasked.
void EditorWindow::askValue(const ValueQuestion& q, ValueAnswer answer)
{
    if (services_.askValue) {
        services_.askValue(q, std::move(answer));
        return;
    }
    if (entryDialog_ && entryDialog_->isOpen())
        return;
    entryRequest_ = {};
    entryRequest_.value = q.value;
    std::snprintf(entryRequest_.units, sizeof entryRequest_.units, "%s", q.units);
    entryRequest_.screenX = q.screen.x;
    entryRequest_.screenY = q.screen.y;
    entryDialog_ = std::make_unique<ValueEntryDialog>(system(), nullptr, q.focusReturn);
    ValueEntryDialog* dialog = entryDialog_.get();
    entryDialog_->open(&entryRequest_, [dialog, answer = std::move(answer)](std::int32_t accepted) {
        answer(accepted == 1 ? std::optional<float>(dialog->value()) : std::nullopt);
    });
}

} // namespace qo
