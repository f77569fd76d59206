// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlFixture.h"

#include "controls/QoButton.h"

#include <algorithm>

using namespace qo;
using namespace qo::test;

namespace {

// Presses and releases a QoButton with synthetic mouse messages, moves the clock by hand, and
// checks the numbers the parent receives, the button's state and the painted pixels. Each look has
// its own solid colour, so a single pixel tells which image was drawn. Tests build buttons with
// make() and either click() them or send the press and release separately to look at what happens
// in between. All buttons in a test report to the same root, so their messages share one log.
struct Button : ControlFixture {
    Image on = solid(41, 15, 0x00FF00);
    Image off = solid(41, 15, 0x003000);
    Image pressed = solid(41, 15, 0x80FF80);
    Image disabled = solid(41, 15, 0x404040);
    std::unique_ptr<QoButton> make(std::int32_t mode, const Image* withPressed = nullptr)
    {
        return std::make_unique<QoButton>(root.get(), 117, mode, 31, 186, &on, &off, withPressed, nullptr);
    }
    // The press is always at (20, 7), inside the 41 by 15 button; moving only the release point
    // outside makes a cancelled click. The flags go with the press alone, as the left button is no
    // longer held on release.
    void click(QoButton& b, Point up = {20, 7}, std::uint32_t flags = MouseFlag::Left)
    {
        send(b.window(), MessageType::LeftDown, {20, 7}, flags);
        send(b.window(), MessageType::LeftUp, up, 0);
    }
};

} // namespace

TEST_F(Button, NotificationSequencesByMode)
{
    struct Case {
        std::int32_t mode;
        Point release;
        std::vector<std::intptr_t> expected;
    } cases[] = {
        {ButtonMode::Momentary, {20, 7}, {1, 0}},
        {ButtonMode::Momentary, {60, 7}, {0}},
        {ButtonMode::Toggle, {41, 15}, {1}}, // the right and bottom edges are inside
        {ButtonMode::Toggle, {42, 7}, {0}},
        {ButtonMode::Timed, {60, 7}, {}},
        {ButtonMode::Toggle | ButtonMode::ReportPress, {20, 7}, {1}},
    };
    for (const auto& c : cases) {
        // The root outlives each case's button, so the previous case's numbers would otherwise
        // still be in the log.
        clear();
        auto b = make(c.mode);
        click(*b, c.release);
        EXPECT_EQ(numbers(), c.expected) << c.mode << " " << c.release.x;
        // Mouse capture must be given up after a release outside as well as one inside.
        EXPECT_EQ(hl.capture(), nullptr);
    }
}

TEST_F(Button, ToggleCyclesThroughItsPressedStates)
{
    auto b = make(ButtonMode::Toggle, &pressed);
    std::vector<std::int32_t> states;
    for (int i = 0; i < 2; ++i) {
        send(b->window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left);
        states.push_back(b->state());
        send(b->window(), MessageType::LeftUp, {1, 1}, 0);
        states.push_back(b->state());
    }
    // From off, the press gives 2 and the release 1; from on, the press gives 3 and the release 0.
    // Only the releases send a number, hence two numbers for four states.
    EXPECT_EQ(states, (std::vector<std::int32_t>{2, 1, 3, 0}));
    EXPECT_EQ(numbers(), (std::vector<std::intptr_t>{1, 0}));
    send(b->window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left);
    send(b->window(), MessageType::LeftUp, {99, 1}, 0); // cancelled
    EXPECT_EQ(b->state(), 0);
}

TEST_F(Button, TimedReportsTheHoldTime)
{
    auto b = make(ButtonMode::Timed);
    // Starts the press at a non-zero time, so that 345 can only be the difference 1345 - 1000 and
    // not the clock itself.
    hl.advance(1000);
    send(b->window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left);
    hl.advance(345);
    send(b->window(), MessageType::LeftUp, {1, 1}, 0);
    EXPECT_EQ(numbers(), (std::vector<std::intptr_t>{345}));
    EXPECT_EQ(b->state(), 0);
}

TEST_F(Button, AutoRepeatTiming)
{
    auto b = make(ButtonMode::Momentary);
    b->setAutoRepeat(true);
    send(b->window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left);
    std::vector<std::uint32_t> times;
    // 264 steps of 5 ms end at 1320, which is the 24th tick of 55 ms. The step divides 55, so
    // every tick falls exactly on a step and the recorded times are exact.
    for (int t = 0; t < 1320; t += 5) {
        if (t == 500) // moving off the button does not stop the repeats
            send(b->window(), MessageType::MouseMove, {99, 1}, MouseFlag::Left);
        hl.advance(5);
        // Stamps each command that is new since the last step with the current time.
        while (times.size() < commands().size())
            times.push_back(hl.now());
    }
    // Every second 55 ms tick up to the 20th, then every tick.
    std::vector<std::uint32_t> expected;
    // Gives 110, 220 and so on to 1100, then 1155, 1210, 1265 and 1320 from the loop below.
    for (int k = 2; k <= 20; k += 2)
        expected.push_back(std::uint32_t(55 * k));
    for (int k = 21; k <= 24; ++k)
        expected.push_back(std::uint32_t(55 * k));
    EXPECT_EQ(times, expected);
    send(b->window(), MessageType::LeftUp, {99, 1}, 0); // outside: no 1, just the state
    EXPECT_EQ(numbers().back(), 0);
    EXPECT_FALSE(b->repeating());
    EXPECT_FALSE(HeadlessWindowSystem::of(*b->window()).timerRunning(100));
}

TEST_F(Button, QuickClickAndShiftPressDoNotRepeat)
{
    auto b = make(ButtonMode::Momentary);
    b->setAutoRepeat(true);
    send(b->window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left);
    // Passes the tick at 55 ms but not the first repeat at 110 ms, so the 1 and 0 come from the
    // release alone.
    hl.advance(100);
    send(b->window(), MessageType::LeftUp, {1, 1}, 0);
    EXPECT_EQ(numbers(), (std::vector<std::intptr_t>{1, 0}));
    clear();
    send(b->window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left | MouseFlag::Shift);
    EXPECT_FALSE(b->repeating());
    hl.advance(1000);
    EXPECT_TRUE(commands().empty());
    hl.setTimersFail(true);
    // Ends the Shift press first, so that the next press is a fresh one that needs a timer and
    // meets the failure.
    send(b->window(), MessageType::LeftUp, {1, 1}, 0);
    send(b->window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left);
    // An assertion that stops the test, since the next line indexes the list.
    ASSERT_EQ(hl.warnings().size(), 1u);
    EXPECT_EQ(hl.warnings()[0].caption, "QoButton");
}

TEST_F(Button, ReleaseWithoutPressStillReportsTheState)
{
    auto b = make(ButtonMode::Momentary);
    send(b->window(), MessageType::LeftUp, {1, 1}, 0);
    EXPECT_EQ(numbers(), (std::vector<std::intptr_t>{0}));
}

TEST_F(Button, DisabledAndIndicatorPassPressesToTheParent)
{
    auto b = make(ButtonMode::Momentary);
    // Setting this image also disables the button, until setEnabled() below.
    b->setDisabledImage(&disabled);
    click(*b);
    auto indicator = make(ButtonMode::Indicator);
    click(*indicator);
    EXPECT_EQ(numbers(), (std::vector<std::intptr_t>{}));
    std::vector<int> codes = notifyCodes();
    // One click notification from each control; other codes may be present too.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), NotifyCode::Click), 2);
    b->setEnabled();
    clear();
    click(*b);
    EXPECT_EQ(numbers(), (std::vector<std::intptr_t>{1, 0}));
}

TEST_F(Button, EachLookIsPaintedFromItsImage)
{
    auto b = make(ButtonMode::Toggle, &pressed);
    EXPECT_EQ(paint(b->window()).pixel(5, 5), 0x003000u);
    b->setState(1);
    EXPECT_EQ(paint(b->window()).pixel(5, 5), 0x00FF00u);
    b->setState(2);
    EXPECT_EQ(paint(b->window()).pixel(5, 5), 0x80FF80u);
    // The state is still 2, but the disabled look takes precedence over the pressed one.
    b->setDisabledImage(&disabled);
    EXPECT_EQ(paint(b->window()).pixel(5, 5), 0x404040u);
    auto lamp = make(ButtonMode::Indicator);
    lamp->setDisabledImage(&disabled);
    lamp->setState(1); // an indicator shows its state even when disabled
    EXPECT_EQ(paint(lamp->window()).pixel(5, 5), 0x00FF00u);
}
