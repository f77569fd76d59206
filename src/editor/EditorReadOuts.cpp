// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor shows of its working record: a whole record from the host, and the
// read-outs, lines, sliders and pad that follow an edit.
#include "editor/EditRange.h"
#include "editor/EditorLayout.h"
#include "editor/EditorWindow.h"
#include "editor/ReadOutTexts.h"
#include "voicing/SelectedRows.h"

#include <cstdint>

namespace qo {

// The pointer overload takes a record from outside the editor: after the refresh it looks for a
// factory program that sounds the same. A null record or a single parameter's index changes
// nothing here.
void EditorWindow::refreshFromRecord(std::int32_t index, const ProgramRecord* record)
{
    if (record == nullptr || !refreshFromRecord(int(index), *record))
        return;
    showMatchingProgram();
    if (c_.programLine)
        showProgramLine();
}

// Returns false, with nothing touched, unless the index stands for a whole record. A factory load
// or COMPARE comes straight here and so skips the program search.
bool EditorWindow::refreshFromRecord(int index, const ProgramRecord& record)
{
    const bool whole = index == kWholeRecord || index == kRefreshParameter;
    if (!whole && index != kWholeRecordExceptLevels)
        return false;
    if (whole) {
        workingRecord_ = record;
        // The mix passes through the rule, so a record loaded while mix is fixed cannot bring in
        // another value.
        workingRecord_.mix = mixRule().held(record.mix);
    } else {
        copyRecord(workingRecord_, record, kWholeRecordExceptLevels);
    }
    // The working record is already updated at this point, so the editor keeps the right values
    // even when it has no window.
    if (!c_.sizeLine) // no window, no controls
        return true;
    // A load that leaves mix and levels alone leaves their sliders and read-outs alone too.
    if (whole) {
        c_.mixSlider->setValue(float(workingRecord_.mix));
        showMix();
        c_.inputSlider->setValue(float(workingRecord_.inputLevel));
        c_.outputSlider->setValue(float(workingRecord_.outputLevel));
        showLevels();
    }
    c_.trebleColorSlider->setValue(float(workingRecord_.trebleColor));
    c_.bassColorSlider->setValue(float(workingRecord_.bassColor));
    showColourPad();
    showPreDelay();
    c_.diffusionSlider->setValue(float(workingRecord_.diffusion));
    c_.shapeSlider->setValue(float(workingRecord_.roomShape));
    refreshDisplay();
    invalidatePictures();
    return true;
}

void EditorWindow::fitDialToMode()
{
    // dialMode_ indexes the table directly and must stay within 0..2.
    const EditRange& range = kDialModes[dialMode_].range;
    c_.valueDial->setRange(float(range.minimum), float(range.maximum));
    c_.valueDial->setSteps(range.steps());
}

void EditorWindow::refreshDisplay()
{
    if (!c_.sizeLine)
        return;
    // The range is fitted before the value is set below, because the dial's three modes have
    // different ranges.
    fitDialToMode();
    QoButton* buttons[3] = {c_.programButton.get(), c_.decayButton.get(), c_.sizeButton.get()};
    // The order must match both the buttons above and kDialModes: program, decay, size. In mode 1
    // the decay button gets the chosen look and the dial takes the decay time.
    const std::int32_t shown[3] = {factoryIndex_, workingRecord_.decayTime, workingRecord_.roomSize};
    for (int i = 0; i < 3; ++i) {
        if (i == dialMode_) {
            buttons[i]->setDisabledImage(bitmap(BitmapId::ButtonOn)); // the chosen look
            c_.valueDial->setValue(float(shown[i]));
        } else {
            buttons[i]->setEnabled();
            buttons[i]->setState(0);
        }
    }
    // The shown pre-delay includes the room's part, which is looked up from the working record, so
    // it can change while the offset stays the same.
    showPreDelay();
    showLines();
}

void EditorWindow::show(EditorReadOut readOut, int parameter)
{
    switch (readOut) {
    case EditorReadOut::Levels: showLevels(); return;
    case EditorReadOut::LevelAndSlider: {
        showLevels();
        // The parameter matters only in this case: the input level picks the input slider,
        // anything else the output slider.
        const bool input = parameter == kInputLevelParameter;
        (input ? c_.inputSlider : c_.outputSlider)
            ->setValue(float(input ? workingRecord_.inputLevel : workingRecord_.outputLevel));
        return;
    }
    case EditorReadOut::Mix: showMix(); return;
    case EditorReadOut::Pictures: invalidatePictures(); return;
    case EditorReadOut::ColourPad: showColourPad(); return;
    case EditorReadOut::Display: refreshDisplay(); return;
    case EditorReadOut::PreDelay: showPreDelay(); return;
    }
}

void EditorWindow::showProgramLine()
{
    // The text goes through "%s", so a percent sign in a program's name is printed and not read as
    // a format.
    c_.programLine->setText("%s", programText(numberText_, workingRecord_.name).c_str());
}

void EditorWindow::showLines()
{
    showProgramLine();
    c_.decayLine->setText("%s", decayText(workingRecord_.decayTime).c_str());
    c_.sizeLine->setText("%s", sizeText(workingRecord_.roomSize).c_str());
}

void EditorWindow::showLevels()
{
    c_.inputDisplay->setText("%s", levelText(workingRecord_.inputLevel).c_str());
    c_.outputDisplay->setText("%s", levelText(workingRecord_.outputLevel).c_str());
}

void EditorWindow::showMix() { c_.mixDisplay->setText("%s", mixText(workingRecord_.mix).c_str()); }

// The pad draws the cell of its 8 x 8 grid, a row of each colour; a record from outside may
// hold other rows.
void EditorWindow::showColourPad()
{
    // Only the position handed to the pad is clamped; the working record keeps the value it was
    // given.
    c_.colorPad->setPosition(editRange(kBassColorParameter).clamped(workingRecord_.bassColor),
                             editRange(kTrebleColorParameter).clamped(workingRecord_.trebleColor));
}

// The working record's room: the early pre-delay the read-out adds the offset to.
std::int32_t EditorWindow::roomPreDelay() const { return selectedRoom(workingRecord_).earlyPreDelay; }

int EditorWindow::shownPreDelay() const
{
    // The sum is made in 64 bits, so an extreme offset from a record cannot overflow before the
    // clamp. A room of 20 with an offset of -5 shows 15, if the range allows it.
    return int(kShownPreDelay.clamped(std::int64_t(roomPreDelay()) + workingRecord_.preDelayOffset));
}

void EditorWindow::showPreDelay() { c_.preDelayDisplay->setText("%s", preDelayText(shownPreDelay()).c_str()); }

} // namespace qo
