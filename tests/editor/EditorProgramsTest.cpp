// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Factory programs from the dial, the program line and the program menu, and the menu's old
// preset switch.
#include "editor/EditorFixture.h"

#include "effect/SharedSettings.h"

#include <cstring>

namespace qo::test {
namespace {

namespace Id = ControlId;

// Drives an open editor with simulated keys, mouse presses and menu answers, and checks that a
// factory program ends in the same state by whichever route it was loaded. Each test opens the
// editor on the fake effect's record, acts, and then compares the working record, the texts and
// the calls the effect received. Lines that step while held follow the fake clock, so time is
// advanced between press and release. The host version and the old-preset switch outlive a single
// test, so their values are saved first and put back afterwards.
class ProgramsTest : public EditorTest {
protected:
    void SetUp() override
    {
        // The levels must be in the record before a test calls open(). They differ from each other
        // so that swapping the two would show.
        access.current.inputLevel = -10;
        access.current.outputLevel = -20;
        savedVersion = SharedSettings::hostVersion.load();
        savedOldPreset = SharedSettings::oldPresetHandling.load();
    }
    void TearDown() override
    {
        SharedSettings::hostVersion = savedVersion;
        SharedSettings::oldPresetHandling = savedOldPreset;
    }

    // The factory record i as the editor must hold it after a load: its own levels kept.
    void expectLoaded(int i)
    {
        // The factory entry supplies all but three fields: mix must come out as 100 and the levels
        // as the -10 and -20 from SetUp. The comparison is over raw bytes, so a change in any
        // other field fails it too.
        ProgramRecord expected = kFactoryPrograms[std::size_t(i)];
        expected.mix = 100;
        expected.inputLevel = -10;
        expected.outputLevel = -20;
        EXPECT_EQ(std::memcmp(&working(), &expected, sizeof expected), 0) << i;
        EXPECT_EQ(probe().factoryIndex(), i);
        char number[16];
        // Numbers are shown from 1 with at least two digits: index 4 reads "05".
        std::snprintf(number, sizeof number, "%.2d", i + 1);
        EXPECT_STREQ(probe().numberText(), number);
        EXPECT_EQ(controls().programLine->text(), std::string(number) + ": " + kFactoryPrograms[std::size_t(i)].name);
        EXPECT_EQ(controls().inputDisplay->text(), "-10dB");
        EXPECT_EQ(probe().lastEdited(), -2);
        // Leaves this helper when nothing was sent, since there would be no last call to look at;
        // the calling test still goes on.
        ASSERT_FALSE(access.calls.empty());
        EXPECT_EQ(lastCall().index, -1);
        EXPECT_EQ(std::memcmp(&lastCall().record, &expected, sizeof expected), 0);
    }

    std::int32_t savedVersion = 0, savedOldPreset = 0;
};

TEST_F(ProgramsTest, DialInProgramModeLoadsFactoryPrograms)
{
    open();
    click(Id::ProgramButton);
    EXPECT_EQ(probe().dialMode(), 0);
    // One step fewer than there are programs, because value 0 already stands for the first.
    EXPECT_EQ(controls().valueDial->steps(), kFactoryProgramCount - 1);
    EXPECT_FLOAT_EQ(controls().valueDial->value(), 0.0f);
    key(Id::ValueDial, VirtualKey::Up);
    expectLoaded(1);
    key(Id::ValueDial, VirtualKey::End);
    expectLoaded(kFactoryProgramCount - 1);
    EXPECT_EQ(controls().decayLine->text().substr(0, 12), "Decay Time: ");
    EXPECT_EQ(controls().colorPad->selection(),
              (Point{kFactoryPrograms.back().bassColor, kFactoryPrograms.back().trebleColor}));
}

// The lines step only while held (a plain click is told from a double-click); Shift resets.
TEST_F(ProgramsTest, ProgramLineStepsWithinTheTable)
{
    open();
    press(Id::ProgramLine, MessageType::LeftDown, {3, 3}, MouseFlag::Left);
    system.advance(1100); // the first repeat step comes on the fourth tick
    expectLoaded(0);      // a left step at 01 stays at 01
    press(Id::ProgramLine, MessageType::LeftUp, {3, 3}, 0);

    press(Id::ProgramLine, MessageType::RightDown, {3, 3}, MouseFlag::Right);
    system.advance(1100);
    expectLoaded(1);
    // Counted while the button is still down, so that a call sent by the release would show.
    const std::size_t before = access.calls.size();
    press(Id::ProgramLine, MessageType::RightUp, {3, 3}, 0);
    EXPECT_EQ(access.calls.size(), before); // the release after the hold ends at beginEdit
    EXPECT_STREQ(probe().numberText(), "**");
    EXPECT_EQ(probe().factoryIndex(), 1);

    press(Id::ProgramLine, MessageType::LeftDown, {3, 3}, MouseFlag::Left | MouseFlag::Shift);
    press(Id::ProgramLine, MessageType::LeftUp, {3, 3}, MouseFlag::Shift);
    expectLoaded(0);
}

TEST_F(ProgramsTest, DecayAndSizeLinesStepWhileHeld)
{
    access.current.decayTime = 25;
    access.current.roomSize = 7;
    open();
    press(Id::DecayLine, MessageType::RightDown, {3, 3}, MouseFlag::Right);
    system.advance(1100);
    press(Id::DecayLine, MessageType::RightUp, {3, 3}, 0);
    // The hold makes one step, 25 to 26 in tenths of a second, and the release adds none.
    EXPECT_EQ(working().decayTime, 26);
    EXPECT_EQ(controls().decayLine->text(), "Decay Time: 2.6 secs");
    EXPECT_EQ(lastCall().index, 3);

    // The size line steps once more on the release after a hold, and stops at SPRING.
    press(Id::SizeLine, MessageType::RightDown, {3, 3}, MouseFlag::Right);
    // The hold takes 7 to 8, so the extra step on release has nowhere to go and the size stays 8.
    system.advance(1100);
    press(Id::SizeLine, MessageType::RightUp, {3, 3}, 0);
    EXPECT_EQ(working().roomSize, 8);
    EXPECT_EQ(controls().sizeLine->text(), "Room Size: SPRING");
    EXPECT_EQ(lastCall().index, 13);

    press(Id::SizeLine, MessageType::LeftDown, {3, 3}, MouseFlag::Left | MouseFlag::Shift);
    press(Id::SizeLine, MessageType::LeftUp, {3, 3}, MouseFlag::Shift);
    // Shift gives 2, not the 7 the editor opened with: the reset does not go back to the opening
    // value.
    EXPECT_EQ(working().roomSize, 2);
    press(Id::DecayLine, MessageType::LeftDown, {3, 3}, MouseFlag::Left | MouseFlag::Shift);
    press(Id::DecayLine, MessageType::LeftUp, {3, 3}, MouseFlag::Shift);
    EXPECT_EQ(working().decayTime, 25);
}

TEST_F(ProgramsTest, ProgramMenuLoadsFromTheNameStrip)
{
    open();
    // Menu ids count from 1, so answer 5 loads index 4. It is queued first because the menu is
    // answered while the click is being delivered.
    system.queueMenuAnswer(5);
    system.deliver(*editor->window(), Message::mouse(MessageType::LeftUp, {300, 230}, 0));
    ASSERT_EQ(system.menusShown().size(), 1u);
    expectLoaded(4);
    EXPECT_EQ(access.indices(), (std::vector<std::int32_t>{-1}));

    system.deliver(*editor->window(), Message::mouse(MessageType::LeftUp, {300, 217}, 0));
    EXPECT_EQ(system.menusShown().size(), 1u);                                             // above the strip: no menu
    system.deliver(*editor->window(), Message::mouse(MessageType::LeftUp, {300, 218}, 0)); // dismissed
    EXPECT_EQ(system.menusShown().size(), 2u);
    EXPECT_EQ(access.calls.size(), 1u);
}

TEST_F(ProgramsTest, OldPresetItemFollowsTheHostAndTheSwitch)
{
    struct Case {
        std::int32_t hostVersion, oldPreset;
        bool grayed, checked;
    };
    open();
    // The settings change while the same editor stays open, so each menu must follow them as it is
    // shown. With host version 4 the item is grayed but keeps its check mark.
    for (Case c : {Case{2400, 0, false, false}, Case{2400, 1, false, true}, Case{4, 1, true, true}}) {
        SharedSettings::hostVersion = c.hostVersion;
        SharedSettings::oldPresetHandling = c.oldPreset;
        system.queueMenuAnswer(1000);
        system.deliver(*editor->window(), Message::mouse(MessageType::LeftUp, {10, 240}, 0));
        const MenuItem& item = system.menusShown().back().item(kFactoryProgramCount + 1);
        EXPECT_EQ(item.id, 1000);
        EXPECT_EQ(item.grayed, c.grayed) << c.hostVersion;
        EXPECT_EQ(item.checked, c.checked) << c.oldPreset;
    }
    // One toggle for each of the three menus, the grayed case included, and no record sent for any
    // of them.
    EXPECT_EQ(access.toggles, 3);
    EXPECT_TRUE(access.calls.empty());
}

} // namespace
} // namespace qo::test
