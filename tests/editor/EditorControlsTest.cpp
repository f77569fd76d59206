// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What each control does to the working record and what the effect is told: sliders, dial,
// read-outs, pre-delay, the colour pad, typed entry, and the edit runs behind COMPARE.
#include "editor/EditorFixture.h"

#include <cstring>

namespace qo::test {
namespace {

namespace Id = ControlId;

bool sameRecord(const ProgramRecord& a, const ProgramRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One key on a slider or the dial moves it one step; the editor stores the new value and
// reports exactly that parameter with the record it now holds.
TEST_F(EditorTest, EachSliderAndTheDialEditItsField)
{
    struct Case {
        int control;
        int key;
        int parameter;
        std::int32_t ProgramRecord::*field;
        std::int32_t expected;
    };
    // The default record: levels 0, decay 25, treble 1, bass 0, diffusion 0, shape 2.
    const Case cases[] = {
        {Id::InputSlider, VirtualKey::Left, 1, &ProgramRecord::inputLevel, -1},
        {Id::OutputSlider, VirtualKey::Left, 2, &ProgramRecord::outputLevel, -1},
        {Id::ShapeSlider, VirtualKey::Left, 12, &ProgramRecord::roomShape, 1},
        {Id::DiffusionSlider, VirtualKey::Right, 11, &ProgramRecord::diffusion, 1},
        {Id::BassColorSlider, VirtualKey::Right, 8, &ProgramRecord::bassColor, 1},
        {Id::TrebleColorSlider, VirtualKey::Up, 6, &ProgramRecord::trebleColor, 2},
        {Id::ValueDial, VirtualKey::Up, 3, &ProgramRecord::decayTime, 26},
    };
    for (const Case& c : cases) {
        open();
        key(c.control, c.key);
        EXPECT_EQ(working().*c.field, c.expected) << c.control;
        ASSERT_EQ(access.calls.size(), 1u) << c.control;
        EXPECT_EQ(lastCall().index, c.parameter);
        EXPECT_TRUE(sameRecord(lastCall().record, working()));
        EXPECT_EQ(probe().lastEdited(), c.parameter);
        EXPECT_STREQ(probe().numberText(), "**");
        EXPECT_EQ(controls().programLine->text(), "**: Default");
        editor.reset();
        access.calls.clear();
    }
}

// Stepping through a whole range stores every integer once (truncating a value a hair below a
// step would store the step below, and some values could not be reached).
TEST_F(EditorTest, EveryStepStoresItsOwnValue)
{
    struct Case {
        int control;
        std::int32_t ProgramRecord::*field;
        std::int32_t first, last;
    };
    const Case cases[] = {
        {Id::InputSlider, &ProgramRecord::inputLevel, -70, 0},
        {Id::DiffusionSlider, &ProgramRecord::diffusion, -25, 25},
        {Id::ValueDial, &ProgramRecord::decayTime, 1, 200},
    };
    open();
    for (const Case& c : cases) {
        key(c.control, VirtualKey::Home);
        EXPECT_EQ(working().*c.field, c.first);
        for (std::int32_t v = c.first + 1; v <= c.last; ++v) {
            key(c.control, VirtualKey::Right);
            ASSERT_EQ(working().*c.field, v) << c.control;
        }
    }
    click(Id::ProgramButton);
    for (int i = 1; i < kFactoryProgramCount; ++i) {
        key(Id::ValueDial, VirtualKey::Right);
        ASSERT_EQ(probe().factoryIndex(), i);
    }
}

TEST_F(EditorTest, SlidersUpdateTheirCompanions)
{
    open();
    key(Id::InputSlider, VirtualKey::Next); // 70 steps page by 1
    EXPECT_EQ(controls().inputDisplay->text(), "-1dB");
    key(Id::BassColorSlider, VirtualKey::End);
    key(Id::TrebleColorSlider, VirtualKey::Home);
    EXPECT_EQ(controls().colorPad->selection(), (Point{7, 0}));
    key(Id::ValueDial, VirtualKey::End);
    EXPECT_EQ(working().decayTime, 200);
    EXPECT_EQ(controls().decayLine->text(), "Decay Time: 20.0 secs");
}

TEST_F(EditorTest, ShapeAndDiffusionRepaintTheirPictures)
{
    open();
    system.paint(*editor->window());
    HeadlessWindow& w = HeadlessWindowSystem::of(*editor->window());
    w.clearInvalidations();
    key(Id::DiffusionSlider, VirtualKey::End);
    key(Id::ShapeSlider, VirtualKey::Home);
    EXPECT_EQ(w.invalidations(), (std::vector<bool>{false, false}));
    system.paint(w);
    EXPECT_EQ(w.pixels().pixel(300, 130), grey(diffusionFrameEntry(16)));
    EXPECT_EQ(w.pixels().pixel(230, 130), grey(shapeFrameEntry(0)));
}

TEST_F(EditorTest, ModeButtonsChooseWhatTheDialEdits)
{
    access.current.roomSize = 4;
    open();
    click(Id::SizeButton);
    EXPECT_EQ(probe().dialMode(), 2);
    EXPECT_FALSE(controls().sizeButton->enabled());
    EXPECT_TRUE(controls().decayButton->enabled());
    EXPECT_EQ(controls().decayButton->state(), 0);
    EXPECT_EQ(controls().valueDial->steps(), 8);
    EXPECT_FLOAT_EQ(controls().valueDial->value(), 4.0f);
    key(Id::ValueDial, VirtualKey::Up);
    EXPECT_EQ(working().roomSize, 5);
    EXPECT_EQ(lastCall().index, 13);
    EXPECT_EQ(controls().sizeLine->text(), "Room Size: XTRA LARGE");
    click(Id::SizeButton); // the chosen button is disabled and does nothing
    EXPECT_EQ(probe().dialMode(), 2);
    EXPECT_TRUE(access.calls.size() == 1u);
}

// The level read-outs step while held: left down, right up, Shift resets to 0 dB.
TEST_F(EditorTest, LevelReadOutsStepClampAndReset)
{
    access.current.inputLevel = -2;
    open();
    press(Id::InputDisplay, MessageType::RightDown, {3, 3}, MouseFlag::Right);
    system.advance(2000); // steps at 500, 1000, 1500, 2000 ms: two of them clamp at 0 dB
    press(Id::InputDisplay, MessageType::RightUp, {3, 3}, 0);
    EXPECT_EQ(working().inputLevel, 0);
    EXPECT_EQ(controls().inputSlider->index(), 70);
    EXPECT_EQ(access.indices(), (std::vector<std::int32_t>{1, 1, 1, 1}));

    press(Id::OutputDisplay, MessageType::LeftDown, {3, 3}, MouseFlag::Left);
    system.advance(600);
    press(Id::OutputDisplay, MessageType::LeftUp, {3, 3}, 0);
    EXPECT_EQ(working().outputLevel, -1);
    EXPECT_EQ(controls().outputDisplay->text(), "-1dB");
    EXPECT_EQ(lastCall().index, 2);

    press(Id::OutputDisplay, MessageType::LeftDown, {3, 3}, MouseFlag::Left | MouseFlag::Shift);
    press(Id::OutputDisplay, MessageType::LeftUp, {3, 3}, MouseFlag::Shift);
    EXPECT_EQ(working().outputLevel, 0);
    EXPECT_EQ(controls().outputSlider->index(), 70);
}

// A LARGE room's early pre-delay is 25 ms: the read-out shows the sum, held to 0..100.
TEST_F(EditorTest, PreDelayButtonsStopAtTheLimits)
{
    access.current.roomSize = 4;
    access.current.preDelayOffset = 0;
    open();
    EXPECT_EQ(controls().preDelayDisplay->text(), "25");
    for (int i = 0; i < 80; ++i)
        click(Id::PreDelayUpButton);
    EXPECT_EQ(working().preDelayOffset, 75);
    EXPECT_EQ(controls().preDelayDisplay->text(), "100");
    EXPECT_EQ(access.calls.size(), 80u); // each press reports, the release (0) does not
    EXPECT_EQ(lastCall().index, 17);
    for (int i = 0; i < 120; ++i)
        click(Id::PreDelayDownButton);
    EXPECT_EQ(working().preDelayOffset, -25);
    EXPECT_EQ(controls().preDelayDisplay->text(), "0");
}

// A record from outside may sit below the range: the up arrow still climbs out of it step by
// step, the down arrow stays put.
TEST_F(EditorTest, PreDelayArrowsFromBelowTheRange)
{
    access.current.roomSize = 4;
    access.current.preDelayOffset = -40; // -15 ms
    open();
    EXPECT_EQ(controls().preDelayDisplay->text(), "0");
    click(Id::PreDelayDownButton);
    EXPECT_EQ(working().preDelayOffset, -40);
    click(Id::PreDelayUpButton);
    EXPECT_EQ(working().preDelayOffset, -39);
}

TEST_F(EditorTest, PreDelayReadOutStepsWithinTheLimits)
{
    access.current.roomSize = 4;
    access.current.preDelayOffset = 80; // 105 from outside: shown as 100
    open();
    EXPECT_EQ(controls().preDelayDisplay->text(), "100");
    press(Id::PreDelayDisplay, MessageType::RightDown, {3, 3}, MouseFlag::Right);
    system.advance(600);
    press(Id::PreDelayDisplay, MessageType::RightUp, {3, 3}, 0);
    EXPECT_EQ(working().preDelayOffset, 75); // pulled back to the 100 ms limit
    press(Id::PreDelayDisplay, MessageType::LeftDown, {3, 3}, MouseFlag::Left | MouseFlag::Shift);
    press(Id::PreDelayDisplay, MessageType::LeftUp, {3, 3}, MouseFlag::Shift);
    EXPECT_EQ(working().preDelayOffset, 0);
    EXPECT_EQ(controls().preDelayDisplay->text(), "25");
    EXPECT_EQ(lastCall().index, 17);
}

TEST_F(EditorTest, ColourPadSetsBothColoursWithoutStartingAnEdit)
{
    open();
    key(Id::OutputSlider, VirtualKey::Left);
    const ProgramRecord snapshot = probe().compareRecord();
    access.calls.clear();
    press(Id::ColorPad, MessageType::LeftDown, {41, 42}, MouseFlag::Left); // the cell (7, 0)
    EXPECT_EQ(working().bassColor, 7);
    EXPECT_EQ(working().trebleColor, 0);
    EXPECT_EQ(access.indices(), (std::vector<std::int32_t>{8, 6}));
    EXPECT_EQ(controls().bassColorSlider->index(), 7);
    EXPECT_EQ(controls().trebleColorSlider->index(), 0);
    EXPECT_EQ(probe().lastEdited(), 2);
    EXPECT_TRUE(sameRecord(probe().compareRecord(), snapshot));
}

// A host or a chunk may store a decay of nothing: the editor keeps and shows it, but the line's
// steps down and the typed entry stop at the editor's floor (the dial's stop there too).
TEST_F(EditorTest, AStoredDecayOfNothingIsShownWhileEditsStopAtTheFloor)
{
    access.current.decayTime = 0;
    open();
    EXPECT_EQ(working().decayTime, 0);
    EXPECT_EQ(controls().decayLine->text(), "Decay Time: 0.0 secs");
    EXPECT_TRUE(access.calls.empty());
    for (std::int32_t from : {0, 2, 1}) {
        ProgramRecord r = working();
        r.decayTime = from;
        static_cast<EditorView&>(*editor).refreshFromRecord(kWholeRecord, &r);
        EXPECT_EQ(working().decayTime, from);
        press(Id::DecayLine, MessageType::LeftDown, {3, 3}, MouseFlag::Left);
        system.advance(1100);
        press(Id::DecayLine, MessageType::LeftUp, {3, 3}, 0);
        EXPECT_EQ(working().decayTime, kEditorDecayMinimum) << from;
        EXPECT_EQ(lastCall().record.decayTime, kEditorDecayMinimum) << from;
    }
    answer = -3.0f;
    doubleClick(Id::DecayLine);
    EXPECT_EQ(working().decayTime, kEditorDecayMinimum);
    EXPECT_EQ(controls().decayLine->text(), "Decay Time: 0.1 secs");
}

// Typed entry: the dialog is asked at the pointer with the value and its units; the answer is
// truncated and clamped.
TEST_F(EditorTest, TypedDecayRoundsToTenths)
{
    open();
    answer = 3.26f;
    doubleClick(Id::DecayLine);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_FLOAT_EQ(questions[0].value, 2.5f);
    EXPECT_STREQ(questions[0].units, "secs");
    EXPECT_EQ(questions[0].screen, control(Id::DecayLine).toScreen({3, 3}));
    EXPECT_EQ(questions[0].focusReturn, &control(Id::DecayLine));
    EXPECT_EQ(working().decayTime, 33);
    EXPECT_EQ(controls().decayLine->text(), "Decay Time: 3.3 secs");
    EXPECT_EQ(lastCall().index, 3);
    answer = 0.0f;
    doubleClick(Id::DecayLine);
    EXPECT_EQ(working().decayTime, 1);
}

// The real dialog at the pointer: a decimal comma counts as a point, Escape changes nothing, and
// the keyboard focus returns to the double-clicked control.
TEST_F(EditorTest, TypedEntryRunsTheValueEntryDialog)
{
    open(false);
    auto user = [this](const char* typed, int finish) {
        system.queueModalScript([this, typed, finish](Window&) {
            for (const char* c = typed; *c; ++c)
                system.deliver(*system.focus(), Message::character(*c));
            system.deliver(*system.focus(), Message::keyDown(finish));
        });
    };
    user("3,26", VirtualKey::Return);
    doubleClick(Id::DecayLine);
    EXPECT_EQ(system.modalRuns(), 1);
    EXPECT_EQ(working().decayTime, 33);
    EXPECT_EQ(controls().decayLine->text(), "Decay Time: 3.3 secs");
    EXPECT_EQ(system.focus(), &control(Id::DecayLine));

    user("-5", VirtualKey::Escape);
    doubleClick(Id::InputDisplay);
    EXPECT_EQ(system.modalRuns(), 2);
    EXPECT_EQ(working().inputLevel, 0);
    EXPECT_EQ(lastCall().index, 3);
}

TEST_F(EditorTest, TypedLevelsAndPreDelay)
{
    struct Case {
        int control;
        float typed;
        const char* units;
        std::int32_t ProgramRecord::*field;
        std::int32_t stored;
        int parameter;
    };
    // A LARGE room (25 ms): a typed pre-delay p stores p - 25, within 0..100 ms.
    const Case cases[] = {
        {Id::InputDisplay, -7.5f, "dB", &ProgramRecord::inputLevel, -7, 1},
        {Id::InputSlider, -100.0f, "dB", &ProgramRecord::inputLevel, -70, 1},
        {Id::OutputSlider, 3.0f, "dB", &ProgramRecord::outputLevel, 0, 2},
        {Id::OutputDisplay, -20.9f, "dB", &ProgramRecord::outputLevel, -20, 2},
        {Id::PreDelayDisplay, 10.0f, "ms", &ProgramRecord::preDelayOffset, -15, 17},
        {Id::PreDelayUpButton, 250.0f, "ms", &ProgramRecord::preDelayOffset, 75, 17},
        {Id::PreDelayDownButton, -5.0f, "ms", &ProgramRecord::preDelayOffset, -25, 17},
        {Id::InputDisplay, 1e30f, "dB", &ProgramRecord::inputLevel, 0, 1},
    };
    access.current.roomSize = 4;
    access.current.inputLevel = -3;
    open();
    for (const Case& c : cases) {
        answer = c.typed;
        doubleClick(c.control);
        EXPECT_STREQ(questions.back().units, c.units) << c.control;
        EXPECT_EQ(working().*c.field, c.stored) << c.control << " " << c.typed;
        EXPECT_EQ(lastCall().index, c.parameter);
    }
    EXPECT_FLOAT_EQ(questions[0].value, -3.0f);
    EXPECT_FLOAT_EQ(questions[4].value, 25.0f);
    EXPECT_EQ(controls().inputSlider->index(), 70);
    EXPECT_EQ(controls().preDelayDisplay->text(), "0");
}

TEST_F(EditorTest, CancelledOrIgnoredEntryChangesNothing)
{
    open();
    answer.reset();
    doubleClick(Id::InputDisplay);
    EXPECT_EQ(questions.size(), 1u);
    answer = 1.0f;
    doubleClick(Id::DiffusionSlider); // no typed entry here
    doubleClick(Id::SizeLine);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(access.calls.empty());
    EXPECT_EQ(probe().lastEdited(), -1);
}

// Two output edits then an input edit: the snapshot is taken when a new run begins, and
// COMPARE swaps between it and the edited state.
TEST_F(EditorTest, CompareSwapsWithTheStateBeforeTheRun)
{
    open();
    const ProgramRecord start = working();
    key(Id::OutputSlider, VirtualKey::Left);
    key(Id::OutputSlider, VirtualKey::Left);
    EXPECT_TRUE(sameRecord(probe().compareRecord(), start));
    const ProgramRecord afterOutput = working();
    key(Id::InputSlider, VirtualKey::Left);
    EXPECT_TRUE(sameRecord(probe().compareRecord(), afterOutput));
    const ProgramRecord edited = working();

    access.calls.clear();
    click(Id::CompareButton);
    EXPECT_TRUE(sameRecord(working(), afterOutput));
    EXPECT_EQ(controls().inputSlider->index(), 70);
    EXPECT_EQ(access.indices(), (std::vector<std::int32_t>{-1}));
    EXPECT_TRUE(sameRecord(lastCall().record, afterOutput));
    EXPECT_EQ(controls().programLine->text(), "**: Default");
    click(Id::CompareButton);
    EXPECT_TRUE(sameRecord(working(), edited));
    EXPECT_EQ(probe().lastEdited(), 1);
}

} // namespace
} // namespace qo::test
