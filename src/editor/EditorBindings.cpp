// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What each control does: the table of the controls that edit one field, the one edit they all
// make, and the controls that do something else (the dial's program mode, the pad, the
// pre-delay arrows, the mode buttons, the program line, COMPARE).
#include "editor/EditRange.h"
#include "editor/EditorIds.h"
#include "editor/EditorLayout.h"
#include "editor/EditorWindow.h"
#include "editor/ReadOutTexts.h"

#include <cmath>
#include <cstdint>

namespace qo {

namespace {

namespace Id = ControlId;

constexpr std::int32_t kReleaseAfterRepeat = 2; // StepEvent code

// The direction a display press asks for: Shift resets (to the default program's value), else
// left steps down, right up.
enum class Step { Reset, Down, Up, None };
Step stepOf(std::int32_t modifiers)
{
    if (modifiers & std::int32_t(MouseFlag::Shift))
        return Step::Reset;
    if (modifiers & std::int32_t(MouseFlag::Left))
        return Step::Down;
    if (modifiers & std::int32_t(MouseFlag::Right))
        return Step::Up;
    return Step::None;
}

// A stepped value: reset, or moved by `amount` in the press's direction.
std::int64_t stepped(std::int64_t value, Step step, std::int64_t reset, std::int64_t amount)
{
    switch (step) {
    case Step::Reset: return reset;
    case Step::Down: return value - amount;
    case Step::Up: return value + amount;
    case Step::None: break;
    }
    return value;
}

// A slider's or the dial's value truncated to an integer; their values are whole numbers at
// every step, so truncation stores the step itself.
std::int32_t stepValue(float v) { return std::int32_t(std::trunc(v)); }

template <class T> const T* recordOf(const CommandInfo& info)
{
    return info.record && info.recordSize == sizeof(T) ? static_cast<const T*>(info.record) : nullptr;
}

// How a control moves its field.
enum class Gesture {
    Slide,     // a slider: its value is the field's
    Press,     // a read-out pressed or held: each notification steps by one (the mouse flags)
    Hold,      // a line held: steps by the line's growing step, not on the release after a hold
    HoldByOne, // a line held: steps by one at every notification, the release after a hold too
};

struct Binding {
    int control;
    int parameter;
    Gesture gesture;
    EditorReadOut readOut;
};

using R = EditorReadOut;
constexpr Binding kBindings[] = {
    {Id::MixSlider, kMixParameter, Gesture::Slide, R::Mix},
    {Id::InputSlider, kInputLevelParameter, Gesture::Slide, R::Levels},
    {Id::OutputSlider, kOutputLevelParameter, Gesture::Slide, R::Levels},
    {Id::ShapeSlider, kRoomShapeParameter, Gesture::Slide, R::Pictures},
    {Id::DiffusionSlider, kDiffusionParameter, Gesture::Slide, R::Pictures},
    {Id::BassColorSlider, kBassColorParameter, Gesture::Slide, R::ColourPad},
    {Id::TrebleColorSlider, kTrebleColorParameter, Gesture::Slide, R::ColourPad},
    {Id::InputDisplay, kInputLevelParameter, Gesture::Press, R::LevelAndSlider},
    {Id::OutputDisplay, kOutputLevelParameter, Gesture::Press, R::LevelAndSlider},
    {Id::PreDelayDisplay, kPreDelayOffsetParameter, Gesture::Press, R::PreDelay},
    {Id::DecayLine, kDecayTimeParameter, Gesture::Hold, R::Display},
    {Id::SizeLine, kRoomSizeParameter, Gesture::HoldByOne, R::Display},
};

} // namespace

void EditorWindow::command(const CommandInfo& info)
{
    if (const Binding* b = rowOfControl(kBindings, info.id)) {
        const int field = fieldOfParameter(b->parameter);
        const std::int32_t value = recordValue(workingRecord_, field), reset = recordValue(kDefaultRecord, field);
        const ControlEvent* ce = recordOf<ControlEvent>(info);
        const StepEvent* se = recordOf<StepEvent>(info);
        switch (b->gesture) {
        case Gesture::Slide:
            if (ce)
                edit(b->parameter, stepValue(ce->value), b->readOut);
            return;
        case Gesture::Press:
            edit(b->parameter, stepped(value, stepOf(std::int32_t(info.number)), reset, 1), b->readOut);
            return;
        case Gesture::Hold:
        case Gesture::HoldByOne:
            if (!se)
                return;
            if (b->gesture == Gesture::Hold && se->code == kReleaseAfterRepeat) {
                beginEdit(b->parameter);
                return;
            }
            edit(b->parameter, stepped(value, stepOf(se->modifiers), reset, b->gesture == Gesture::Hold ? se->step : 1),
                 b->readOut);
            return;
        }
    }
    switch (info.id) {
    case Id::ValueDial:
        if (const ControlEvent* ce = recordOf<ControlEvent>(info))
            dialChanged(ce->value);
        return;
    case Id::ColorPad:
        if (const ShapeEvent* e = recordOf<ShapeEvent>(info))
            padChanged(*e);
        return;
    case Id::PreDelayUpButton:
    case Id::PreDelayDownButton:
        if (info.number != 0)
            stepPreDelay(info.id == Id::PreDelayUpButton ? +1 : -1);
        return;
    case Id::ProgramButton:
    case Id::DecayButton:
    case Id::SizeButton:
        dialMode_ = info.id - Id::ProgramButton;
        refreshDisplay();
        return;
    case Id::ProgramLine:
        if (const StepEvent* se = recordOf<StepEvent>(info))
            stepProgramLine(*se);
        return;
    case Id::CompareButton:
        if (info.number != 0)
            compare();
        return;
    default: return; // the mono button is disabled for good
    }
}

// The range an edit of `parameter` is held to: the field's as the editor edits it, but for the
// pre-delay offset, the offsets that keep the read-out's sum within its limits.
EditRange EditorWindow::editRangeOf(int parameter) const
{
    if (parameter != kPreDelayOffsetParameter)
        return editRange(parameter);
    const std::int32_t room = roomPreDelay();
    return {kShownPreDelay.minimum - room, kShownPreDelay.maximum - room};
}

// One edit of the field behind `parameter`: it starts a new edit run if another field was edited
// last, is held to its range (and the mix as the effect keeps it), reported to the effect and
// shown by `readOut`.
void EditorWindow::edit(int parameter, std::int64_t value, EditorReadOut readOut)
{
    if (parameter == kMixParameter && !mixRule().live())
        return; // the MIX slider is disabled for good where the effect holds the mix
    beginEdit(parameter);
    std::int32_t stored = editRangeOf(parameter).clamped(value);
    if (parameter == kMixParameter)
        stored = mixRule().held(stored);
    recordValue(workingRecord_, fieldOfParameter(parameter)) = stored;
    apply(parameter);
    show(readOut, parameter);
}

// An arrow steps the offset unless that takes the read-out's sum out of its limits: from below
// them the up arrow still climbs one step at a time, the down arrow stays put.
void EditorWindow::stepPreDelay(int delta)
{
    beginEdit(kPreDelayOffsetParameter);
    const std::int64_t sum = std::int64_t(roomPreDelay()) + workingRecord_.preDelayOffset + delta;
    if (delta > 0 ? sum <= kShownPreDelay.maximum : sum >= kShownPreDelay.minimum)
        workingRecord_.preDelayOffset += delta;
    apply(kPreDelayOffsetParameter);
    showPreDelay();
}

void EditorWindow::stepProgramLine(const StepEvent& e)
{
    beginEdit(kWholeRecordExceptLevels);
    if (e.code == kReleaseAfterRepeat)
        return;
    loadFactory(int(stepped(factoryIndex_, stepOf(e.modifiers), 0, 1)));
}

void EditorWindow::dialChanged(float value)
{
    const DialMode& mode = kDialModes[dialMode_];
    if (mode.parameter != kWholeRecordExceptLevels) {
        edit(mode.parameter, stepValue(value), EditorReadOut::Display);
        return;
    }
    beginEdit(kWholeRecordExceptLevels);
    loadFactory(stepValue(value));
}

// The pad sets both colours at once and is not an edit run of its own: the program line and
// the compare snapshot stay as they were.
void EditorWindow::padChanged(const ShapeEvent& e)
{
    workingRecord_.bassColor = e.x;
    workingRecord_.trebleColor = e.y;
    apply(kBassColorParameter);
    apply(kTrebleColorParameter);
    c_.bassColorSlider->setValue(float(e.x));
    c_.trebleColorSlider->setValue(float(e.y));
}

} // namespace qo
