// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's messages, the runs of edits COMPARE swaps between, factory loads and the meters.
#include "editor/EditorLayout.h"
#include "editor/EditorWindow.h"
#include "editor/MeterScale.h"
#include "editor/ReadOutTexts.h"
#include "program/FactoryPrograms.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qo {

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
        // The strip's top is in layout pixels and the mouse point in device pixels, so at scale 2
        // the program menu opens from y 436 down.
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
        // The destructor sets destroying_ before it destroys the window. A Destroy that arrives
        // without it came from elsewhere, such as the host closing its frame, and then the owner
        // is told.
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

void EditorWindow::notification(const NotifyHeader& header)
{
    if (header.code == NotifyCode::DoubleClick)
        typedEntry(header);
    else if (header.code == NotifyCode::RightClick)
        contextClick(header);
}

// ---- edit runs ----

void EditorWindow::beginEdit(int index)
{
    // COMPARE's other side is taken only when the edited index changes, so a slider dragged
    // through ten values still compares with the value before the first. Call this before the
    // working record changes, or the old state is lost.
    if (lastEdited_ != index) {
        lastEdited_ = index;
        compareRecord_ = workingRecord_;
    }
    std::snprintf(numberText_, sizeof numberText_, "%s", kEditedNumber);
    showProgramLine();
}

MixRule EditorWindow::mixRule() const { return access_ ? access_->mixRule() : MixRule(false); }

// The whole working record goes along with the index, so it must already hold the new value.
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
        // The candidate starts as the working record with the factory program laid over it. The
        // fields the copy skips are therefore equal from the start and cannot spoil a match.
        copyRecord(loaded, kFactoryPrograms[std::size_t(i)], kWholeRecordExceptLevels);
        bool same = true;
        for (int field = 0; field < kRecordValueCount && same; ++field)
            same = recordValue(loaded, field) == recordValue(workingRecord_, field);
        if (same) {
            // The first match wins, so of two programs with equal values the lower number shows.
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
    // The number is set before the refresh, because the refresh redraws the program line from it.
    setNumberFromIndex();
    // The reference overload is chosen here, so the search for a matching program is not run: the
    // index is already known.
    refreshFromRecord(kWholeRecordExceptLevels, factory);
}

void EditorWindow::compare()
{
    // The refresh overwrites the working record, so it is saved first. The effect gets the swapped
    // record last, after the mix rule has been applied to it.
    const ProgramRecord before = workingRecord_;
    refreshFromRecord(kWholeRecord, compareRecord_);
    compareRecord_ = before;
    apply(kWholeRecord);
}

// ---- meters ----

void EditorWindow::timerTick()
{
    if (!access_)
        return;
    float in[2] = {}, out[2] = {};
    access_->readLevels(in, 2, out, 2);
    // The four levels are turned into meter positions in place, before either meter sees them.
    for (float* p : {&in[0], &in[1], &out[0], &out[1]})
        *p = meterPosition(*p);
    c_.inputMeter->setLevels(in, 2);
    c_.outputMeter->setLevels(out, 2);
}

} // namespace qo
