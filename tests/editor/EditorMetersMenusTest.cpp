// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The meter scale and the timer that feeds the meters; the peak-hold and help menus.
#include "editor/EditorFixture.h"

#include "editor/MeterScale.h"

#include <cmath>

namespace qo::test {
namespace {

namespace Id = ControlId;

TEST(MeterScale, PutsTheMarkedLevelsAtTheirPositions)
{
    struct Case {
        float peak;
        float position;
    };
    auto dB = [](float db) { return std::pow(10.0f, db / 20.0f); };
    const Case cases[] = {
        {0.0f, 0.0f},    {1.0f, 1.0f},           {dB(-6), 2.0f / 3.0f},
        {dB(-12), 0.5f}, {dB(-24), 1.0f / 3.0f}, {dB(-48), 1.0f / 6.0f},
        {dB(-96), 0.0f}, {1e-6f, 0.0f},          {2.0f, 1.0f + 6.0206f * 0.055555556f},
    };
    for (Case c : cases)
        EXPECT_NEAR(meterPosition(c.peak), c.position, 2e-5f) << c.peak;
    EXPECT_EQ(meterPosition(0.0f), 0.0f);
}

TEST_F(EditorTest, TimerFeedsTheMetersThroughTheScale)
{
    access.levels[0] = 1.0f; // input left: 0 dB
    access.levels[1] = 0.0f;
    access.levels[2] = std::pow(10.0f, -12.0f / 20.0f); // output left: -12 dB, half way
    access.levels[3] = 1.0f;
    open();
    system.advance(54);
    EXPECT_EQ(access.levelReads, 0);
    system.advance(1);
    EXPECT_EQ(access.levelReads, 1);
    EXPECT_EQ(controls().inputMeter->channel(0).bar, 121);
    EXPECT_EQ(controls().inputMeter->channel(1).bar, 0);
    EXPECT_EQ(controls().outputMeter->channel(0).bar, 60);
    EXPECT_EQ(controls().outputMeter->channel(1).bar, 121);
    system.advance(55 * 9);
    EXPECT_EQ(access.levelReads, 10);
}

TEST_F(EditorTest, TimerDoesNothingWithoutAnEffect)
{
    EditorServices services;
    services.bitmaps = editorTestBitmap;
    editor = std::make_unique<EditorWindow>(*host, nullptr, services);
    system.advance(200);
    EXPECT_EQ(controls().inputMeter->channel(0).bar, 0);
    key(Id::InputSlider, VirtualKey::Left); // edits still work on the working record
    EXPECT_EQ(working().inputLevel, -1);
}

TEST_F(EditorTest, PeakMenuHoldsAndResetsBothMeters)
{
    access.levels[0] = access.levels[2] = 1.0f;
    open();
    system.queueMenuAnswer(1); // activate
    rightClick(Id::OutputMeter);
    ASSERT_EQ(system.menusShown().size(), 1u);
    EXPECT_EQ(system.menusShown()[0].item(0).text, "&Reset Peak Hold");
    system.advance(55);
    access.levels[0] = access.levels[2] = 0.0f;
    system.advance(55 * 40); // past the hold time: held peaks do not fall
    EXPECT_EQ(controls().inputMeter->channel(0).peak, 121);
    EXPECT_EQ(controls().outputMeter->channel(0).peak, 121);

    system.queueMenuAnswer(3); // reset
    rightClick(Id::InputMeter);
    EXPECT_EQ(controls().inputMeter->channel(0).peak, 0);
    EXPECT_EQ(controls().outputMeter->channel(0).peak, 0);

    access.levels[0] = 1.0f;
    system.advance(55);
    system.queueMenuAnswer(2); // deactivate
    rightClick(Id::InputMeter);
    access.levels[0] = 0.0f;
    system.advance(55 * 40);
    EXPECT_LT(controls().inputMeter->channel(0).peak, 121);
    EXPECT_TRUE(access.calls.empty());
}

TEST_F(EditorTest, WhatsThisOpensTheControlsHelp)
{
    struct Case {
        int control;
        HelpRequest::Command command;
        int context;
    };
    // The diffusion and colour sliders are not in the help table: the general topic.
    const Case cases[] = {
        {Id::InputSlider, HelpRequest::Command::Popup, 109},
        {Id::DiffusionSlider, HelpRequest::Command::Context, 1000},
        {Id::TrebleColorSlider, HelpRequest::Command::Context, 1000},
        {Id::ValueDial, HelpRequest::Command::Popup, 104},
        {Id::CompareButton, HelpRequest::Command::Popup, 117},
    };
    open();
    for (Case c : cases) {
        system.queueMenuAnswer(9);
        rightClick(c.control);
        EXPECT_EQ(system.menusShown().back().item(0).text, "&What's This?");
        ASSERT_FALSE(system.helpRequests().empty());
        const HelpRequest& r = system.helpRequests().back();
        EXPECT_EQ(r.command, c.command) << c.control;
        EXPECT_EQ(r.context, c.context) << c.control;
        if (c.command == HelpRequest::Command::Popup) {
            EXPECT_EQ(r.window, &control(c.control));
        }
    }
    const std::size_t shown = system.helpRequests().size();
    rightClick(Id::InputSlider); // dismissed
    EXPECT_EQ(system.helpRequests().size(), shown);
}

// A line tells a click from a double-click first: its right click arrives a double-click time
// later, and opens the context menu like any other control's.
TEST_F(EditorTest, RightClickOnALineOpensTheContextMenuLater)
{
    open();
    system.queueMenuAnswer(9);
    press(Id::ProgramLine, MessageType::RightDown, {3, 3}, MouseFlag::Right);
    press(Id::ProgramLine, MessageType::RightUp, {3, 3}, 0);
    EXPECT_TRUE(system.menusShown().empty());
    system.advance(600);
    ASSERT_EQ(system.menusShown().size(), 1u);
    ASSERT_FALSE(system.helpRequests().empty());
    EXPECT_EQ(system.helpRequests().back().context, 123);
    EXPECT_TRUE(access.calls.empty());
}

TEST_F(EditorTest, F1OnTheEditorShowsTheFocusedControlsHelp)
{
    open();
    click(Id::OutputSlider, {150, 150}); // a press outside the knob focuses it and changes nothing
    system.deliver(*editor->window(), Message::keyDown(VirtualKey::F1));
    ASSERT_FALSE(system.helpRequests().empty());
    EXPECT_EQ(system.helpRequests().back().context, 110);
    system.setFocus(nullptr);
    system.deliver(*editor->window(), Message::keyDown(VirtualKey::F1));
    EXPECT_EQ(system.helpRequests().back().context, 1000);
}

// F1 pressed on a focused control goes up to the editor: the control's topic, and the control
// itself is left alone.
TEST_F(EditorTest, F1OnAFocusedControlShowsItsHelp)
{
    open();
    click(Id::InputSlider, {150, 150});
    key(Id::InputSlider, VirtualKey::F1);
    ASSERT_FALSE(system.helpRequests().empty());
    EXPECT_EQ(system.helpRequests().back().context, 109);
    EXPECT_EQ(system.helpRequests().back().window, &control(Id::InputSlider));
    key(Id::ValueDial, VirtualKey::F1); // the focus decides, as for F1 on the editor itself
    EXPECT_EQ(system.helpRequests().back().context, 109);
    EXPECT_TRUE(access.calls.empty());
}

} // namespace
} // namespace qo::test
