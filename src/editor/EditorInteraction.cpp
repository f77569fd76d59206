// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ValueEntryDialog.h"
#include "editor/EditRange.h"
#include "editor/EditorLayout.h"
#include "editor/EditorWindow.h"
#include "editor/MeterScale.h"
#include "editor/ReadOutTexts.h"
#include "program/FactoryPrograms.h"
#include "voicing/VoicingTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qo {

namespace {

constexpr std::int32_t kResetDecay = 25;
constexpr std::int32_t kResetSize = 2;
constexpr std::int32_t kReleaseAfterRepeat = 2; // StepEvent code

// The direction a display press asks for: Shift resets, else left steps down, right up.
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

} // namespace

// ---- messages ----

std::int32_t EditorWindow::handleMessage(const Message& m)
{
    switch (m.type) {
    case MessageType::Command:
        if (m.command)
            command(*m.command);
        return 1;
    case MessageType::Notify:
        if (m.notify)
            notification(*m.notify);
        return 1;
    case MessageType::Timer:
        if (m.timerId == kMeterTimer)
            timerTick();
        return 1;
    case MessageType::LeftUp:
        if (m.point.y >= kNameStripTop * scale_)
            programMenuClick();
        return 1;
    case MessageType::KeyDown:
        if (m.key != VirtualKey::F1)
            return 0;
        showHelp(nullptr);
        return 1;
    case MessageType::SetFocus:
        if (parent())
            parent()->send(m);
        return 1;
    case MessageType::Destroy:
        if (!destroying_) {
            windowGone_ = true;
            if (services_.windowGone)
                services_.windowGone();
        }
        return 1;
    case MessageType::DrawBackground: return m.target ? paintAll(*m.target) : 1;
    case MessageType::Paint:
        if (m.target)
            paintPictures(*m.target);
        return 0;
    default: return 0;
    }
}

void EditorWindow::command(const CommandInfo& info)
{
    namespace Id = ControlId;
    const ControlEvent* ce = recordOf<ControlEvent>(info);
    const StepEvent* se = recordOf<StepEvent>(info);
    const std::int32_t flags = std::int32_t(info.number);
    switch (info.id) {
    case Id::InputSlider:
    case Id::OutputSlider:
        if (!ce)
            return;
        {
            const int index = info.id == Id::InputSlider ? kInputLevelParameter : kOutputLevelParameter;
            beginEdit(index);
            recordValue(workingRecord_, index) = stepValue(ce->value);
            apply(index);
            showLevels();
        }
        return;
    case Id::MixSlider:
        if (!ce || !mixRule().live())
            return; // disabled for good where the effect holds the mix
        beginEdit(kMixParameter);
        workingRecord_.mix = mixRule().held(stepValue(ce->value));
        apply(kMixParameter);
        showMix();
        return;
    case Id::InputDisplay: stepLevel(kInputLevelParameter, flags); return;
    case Id::OutputDisplay: stepLevel(kOutputLevelParameter, flags); return;
    case Id::ShapeSlider:
        if (!ce)
            return;
        beginEdit(kRoomShapeParameter);
        workingRecord_.roomShape = stepValue(ce->value);
        apply(kRoomShapeParameter);
        invalidatePictures();
        return;
    case Id::DiffusionSlider:
        if (!ce)
            return;
        beginEdit(kDiffusionParameter);
        workingRecord_.diffusion = stepValue(ce->value);
        apply(kDiffusionParameter);
        invalidatePictures();
        return;
    case Id::BassColorSlider:
    case Id::TrebleColorSlider:
        if (!ce)
            return;
        {
            const bool bass = info.id == Id::BassColorSlider;
            beginEdit(bass ? kBassColorParameter : kTrebleColorParameter);
            (bass ? workingRecord_.bassColor : workingRecord_.trebleColor) = stepValue(ce->value);
            apply(bass ? kBassColorParameter : kTrebleColorParameter);
            showColourPad();
        }
        return;
    case Id::ColorPad:
        if (const ShapeEvent* e = recordOf<ShapeEvent>(info))
            padChanged(*e);
        return;
    case Id::PreDelayUpButton:
        if (info.number != 0)
            stepPreDelay(+1);
        return;
    case Id::PreDelayDownButton:
        if (info.number != 0)
            stepPreDelay(-1);
        return;
    case Id::PreDelayDisplay: stepPreDelayDisplay(flags); return;
    case Id::ProgramButton:
    case Id::DecayButton:
    case Id::SizeButton:
        dialMode_ = info.id - Id::ProgramButton;
        refreshDisplay();
        return;
    case Id::ValueDial:
        if (ce)
            dialChanged(ce->value);
        return;
    case Id::ProgramLine:
        if (se)
            stepProgramLine(*se);
        return;
    case Id::DecayLine:
        if (se)
            stepDecayLine(*se);
        return;
    case Id::SizeLine:
        if (se)
            stepSizeLine(*se);
        return;
    case Id::CompareButton:
        if (info.number != 0)
            compare();
        return;
    default: return; // the mono button is disabled for good
    }
}

void EditorWindow::notification(const NotifyHeader& header)
{
    if (header.code == NotifyCode::DoubleClick)
        typedEntry(header);
    else if (header.code == NotifyCode::RightClick)
        contextClick(header);
}

// ---- edits ----

void EditorWindow::beginEdit(int index)
{
    if (lastEdited_ != index) {
        lastEdited_ = index;
        compareRecord_ = workingRecord_;
    }
    std::snprintf(numberText_, sizeof numberText_, "%s", kEditedNumber);
    showProgramLine();
}

MixRule EditorWindow::mixRule() const { return access_ ? access_->mixRule() : MixRule(false); }

void EditorWindow::apply(int index)
{
    if (access_)
        access_->setFromEditor(index, &workingRecord_);
}

void EditorWindow::setNumberFromIndex()
{
    std::snprintf(numberText_, sizeof numberText_, "%s", programNumber(factoryIndex_).c_str());
}

// A record the host loaded that sounds as a factory program (its mix and levels aside, as a
// factory load leaves them) shows that program's number and name; any other is marked edited.
void EditorWindow::showMatchingProgram()
{
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        ProgramRecord loaded = workingRecord_;
        copyRecord(loaded, kFactoryPrograms[std::size_t(i)], kWholeRecordExceptLevels);
        bool same = true;
        for (int field = 0; field < kRecordValueCount && same; ++field)
            same = recordValue(loaded, field) == recordValue(workingRecord_, field);
        if (same) {
            factoryIndex_ = i;
            std::memcpy(workingRecord_.name, loaded.name, sizeof loaded.name);
            setNumberFromIndex();
            return;
        }
    }
    std::snprintf(numberText_, sizeof numberText_, "%s", kEditedNumber);
}

void EditorWindow::loadFactory(int index)
{
    factoryIndex_ = std::clamp(index, 0, kFactoryProgramCount - 1);
    const ProgramRecord& factory = kFactoryPrograms[std::size_t(factoryIndex_)];
    copyRecord(workingRecord_, factory, kWholeRecordExceptLevels);
    apply(kWholeRecord);
    setNumberFromIndex();
    refreshFromRecord(kWholeRecordExceptLevels, factory);
}

void EditorWindow::compare()
{
    const ProgramRecord before = workingRecord_;
    refreshFromRecord(kWholeRecord, compareRecord_);
    compareRecord_ = before;
    apply(kWholeRecord);
}

void EditorWindow::stepLevel(int index, std::int32_t modifiers)
{
    beginEdit(index);
    std::int32_t& level = recordValue(workingRecord_, index);
    level = editRange(index).clamped(stepped(level, stepOf(modifiers), 0, 1));
    apply(index);
    showLevels();
    (index == kInputLevelParameter ? c_.inputSlider : c_.outputSlider)->setValue(float(level));
}

void EditorWindow::stepPreDelay(int delta)
{
    beginEdit(kPreDelayOffsetParameter);
    const std::int64_t sum = std::int64_t(roomPreDelay()) + workingRecord_.preDelayOffset + delta;
    if (delta > 0 ? sum <= kShownPreDelay.maximum : sum >= kShownPreDelay.minimum)
        workingRecord_.preDelayOffset += delta;
    apply(kPreDelayOffsetParameter);
    showPreDelay();
}

void EditorWindow::stepPreDelayDisplay(std::int32_t modifiers)
{
    beginEdit(kPreDelayOffsetParameter);
    const std::int64_t room = std::int64_t(roomPreDelay());
    const std::int64_t offset = stepped(workingRecord_.preDelayOffset, stepOf(modifiers), 0, 1);
    workingRecord_.preDelayOffset = std::int32_t(kShownPreDelay.clamped(room + offset) - room);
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

void EditorWindow::stepDecayLine(const StepEvent& e)
{
    beginEdit(kDecayTimeParameter);
    if (e.code == kReleaseAfterRepeat)
        return;
    const std::int64_t decay = stepped(workingRecord_.decayTime, stepOf(e.modifiers), kResetDecay, e.step);
    workingRecord_.decayTime = editRange(kDecayTimeParameter).clamped(decay);
    apply(kDecayTimeParameter);
    refreshDisplay();
}

// Every notification steps, the release after a hold included.
void EditorWindow::stepSizeLine(const StepEvent& e)
{
    beginEdit(kRoomSizeParameter);
    const std::int64_t size = stepped(workingRecord_.roomSize, stepOf(e.modifiers), kResetSize, 1);
    workingRecord_.roomSize = editRange(kRoomSizeParameter).clamped(size);
    apply(kRoomSizeParameter);
    refreshDisplay();
}

void EditorWindow::dialChanged(float value)
{
    switch (dialMode_) {
    case 1:
        beginEdit(kDecayTimeParameter);
        workingRecord_.decayTime = stepValue(value);
        apply(kDecayTimeParameter);
        refreshDisplay();
        return;
    case 2:
        beginEdit(kRoomSizeParameter);
        workingRecord_.roomSize = stepValue(value);
        apply(kRoomSizeParameter);
        refreshDisplay();
        return;
    default:
        beginEdit(kWholeRecordExceptLevels);
        loadFactory(stepValue(value));
        return;
    }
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

// ---- typed entry ----

void EditorWindow::typedEntry(const NotifyHeader& header)
{
    namespace Id = ControlId;
    TypedTarget target;
    ValueQuestion q;
    switch (header.id) {
    case Id::InputSlider:
    case Id::InputDisplay:
        target = TypedTarget::Input;
        q.value = float(workingRecord_.inputLevel);
        q.units = "dB";
        break;
    case Id::OutputSlider:
    case Id::OutputDisplay:
        target = TypedTarget::Output;
        q.value = float(workingRecord_.outputLevel);
        q.units = "dB";
        break;
    case Id::PreDelayUpButton:
    case Id::PreDelayDownButton:
    case Id::PreDelayDisplay:
        target = TypedTarget::PreDelay;
        q.value = float(shownPreDelay());
        q.units = "ms";
        break;
    case Id::DecayLine:
        target = TypedTarget::Decay;
        q.value = float(workingRecord_.decayTime) * 0.1f;
        q.units = "secs";
        break;
    default: return;
    }
    q.screen = system().cursorPos();
    q.focusReturn = header.from;
    askValue(q, [this, target](std::optional<float> typed) {
        if (typed && !std::isnan(*typed))
            typedAnswer(target, *typed);
    });
}

void EditorWindow::typedAnswer(TypedTarget target, float v)
{
    switch (target) {
    case TypedTarget::Input:
    case TypedTarget::Output: {
        const int index = target == TypedTarget::Input ? kInputLevelParameter : kOutputLevelParameter;
        beginEdit(index);
        std::int32_t& level = recordValue(workingRecord_, index);
        level = editRange(index).truncated(v);
        apply(index);
        showLevels();
        (index == kInputLevelParameter ? c_.inputSlider : c_.outputSlider)->setValue(float(level));
        return;
    }
    case TypedTarget::PreDelay: {
        beginEdit(kPreDelayOffsetParameter);
        const std::int64_t room = std::int64_t(roomPreDelay());
        workingRecord_.preDelayOffset = std::int32_t(kShownPreDelay.truncated(v) - room);
        showPreDelay();
        apply(kPreDelayOffsetParameter);
        return;
    }
    case TypedTarget::Decay:
        beginEdit(kDecayTimeParameter);
        workingRecord_.decayTime = editRange(kDecayTimeParameter).truncated(v * 10.0f + 0.4999f);
        apply(kDecayTimeParameter);
        refreshDisplay();
        return;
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

// ---- meters ----

void EditorWindow::timerTick()
{
    if (!access_)
        return;
    float in[2] = {}, out[2] = {};
    access_->readLevels(in, 2, out, 2);
    for (float* p : {&in[0], &in[1], &out[0], &out[1]})
        *p = meterPosition(*p);
    c_.inputMeter->setLevels(in, 2);
    c_.outputMeter->setLevels(out, 2);
}

} // namespace qo
