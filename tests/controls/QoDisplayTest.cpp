// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlFixture.h"

#include "controls/QoDisplay.h"

using namespace qo;
using namespace qo::test;

namespace {

// Tests a text display that also works as a press-and-hold stepper: a held button sends commands
// under a repeating timer, and a click mode separates clicks from holds. Time moves only through
// hl.advance(), so a tick falls at an exact millisecond. hold() plays a whole press in 10 ms
// slices and calls record() after each one, which gives every new command the current time. The
// displays use a period T of 250 ms, and the expected times are multiples of it.
struct Display : ControlFixture {
    Image background = solid(30, 13, 0x102030);
    std::vector<std::uint32_t> stepTimes; // when each command arrived

    // Holds a button from t = 0 for `ms`, noting the time of every command.
    void hold(QoDisplay& d, MessageType down, MessageType up, std::uint32_t flags, std::uint32_t ms)
    {
        send(d.window(), down, {5, 5}, flags);
        record();
        // Slices of 10 ms divide the 250 ms period evenly, so a recorded time is the tick itself
        // and not a later poll. A tick due exactly at `ms` still runs before the release.
        for (std::uint32_t t = 0; t < ms; t += 10) {
            hl.advance(10);
            record();
        }
        send(d.window(), up, {5, 5}, 0);
        record();
    }
    void record()
    {
        // Appends only while there are fewer times than commands, so stepTimes[i] belongs to
        // commands()[i] as long as both are cleared together.
        while (stepTimes.size() < commands().size())
            stepTimes.push_back(hl.now());
    }
};

} // namespace

TEST_F(Display, PlainHoldStepsEverySecondTickThenEveryTick)
{
    QoDisplay d(root.get(), 121, 0, 0, &background, paletteIndex(255), 13, nullptr); // T = 250 ms
    hold(d, MessageType::LeftDown, MessageType::LeftUp, MouseFlag::Left, 1100);
    // Ticks come at 250, 500, 750 and 1000 ms and every second one steps, which gives two steps
    // before the release at 1100.
    EXPECT_EQ(stepTimes, (std::vector<std::uint32_t>{500, 1000}));
    EXPECT_EQ(numbers(), (std::vector<std::intptr_t>{1, 1})); // the modifiers of the press
    clear();
    // Left uncleared, the two old times would count as those of the next two commands, which would
    // then get no time of their own.
    stepTimes.clear();
    std::uint32_t start = hl.now();
    hold(d, MessageType::RightDown, MessageType::RightUp, MouseFlag::Right, 6000);
    int first5 = 0, after = 0;
    for (auto t : stepTimes)
        (t - start <= 5000 ? first5 : after)++;
    // Up to 5000 ms a step comes every 500 ms, which makes 10; after that every tick steps, at
    // 5250, 5500, 5750 and 6000.
    EXPECT_EQ(first5, 10);
    EXPECT_EQ(after, 4);
    EXPECT_FALSE(d.active());
    EXPECT_EQ(hl.capture(), nullptr);
}

TEST_F(Display, ShortClickSendsNothingAndShiftStepsOnce)
{
    QoStepDisplay d(root.get(), 121, 0, 0, &background, paletteIndex(255), 13, nullptr);
    // By 400 ms only the tick at 250 has passed, and the first step is due at 500.
    hold(d, MessageType::LeftDown, MessageType::LeftUp, MouseFlag::Left, 400);
    EXPECT_TRUE(commands().empty());
    // With Shift the press itself steps, once, and ends there: no timer is left to add steps in
    // the 5000 ms that follow. The right button alone does not enlarge the step.
    send(d.window(), MessageType::RightDown, {5, 5}, MouseFlag::Right | MouseFlag::Shift);
    auto steps = records<StepEvent>();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step, 1);
    EXPECT_EQ(steps[0].modifiers, std::int32_t(MouseFlag::Right | MouseFlag::Shift));
    EXPECT_EQ(steps[0].code, Notify::Press);
    EXPECT_FALSE(d.active());
    hl.advance(5000);
    EXPECT_EQ(commands().size(), 1u);
    d.setNotifyMask(0x28 | Notify::Press); // now a press steps at once
    // Again released before 500 ms, so the one new command can only come from the press.
    hold(d, MessageType::LeftDown, MessageType::LeftUp, MouseFlag::Left, 400);
    ASSERT_EQ(commands().size(), 2u);
    EXPECT_EQ(records<StepEvent>()[1].code, Notify::Press);
}

// The step size is chosen at each step from the buttons held then: 1 at 500 ms, 10 at 1000 with
// both down, 1 again at 1500. Releasing the second button must not end the press the first one
// began.
TEST_F(Display, TheOtherButtonSwitchesToTheLargeStep)
{
    QoStepDisplay d(root.get(), 124, 0, 0, &background, paletteIndex(158), 13, nullptr);
    send(d.window(), MessageType::LeftDown, {5, 5}, MouseFlag::Left);
    hl.advance(500); // first step
    send(d.window(), MessageType::RightDown, {5, 5}, MouseFlag::Left | MouseFlag::Right);
    hl.advance(500);
    send(d.window(), MessageType::RightUp, {5, 5}, MouseFlag::Left);
    hl.advance(500);
    EXPECT_TRUE(d.active());
    auto steps = records<StepEvent>();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].step, 1);
    EXPECT_EQ(steps[1].step, 10);
    EXPECT_EQ(steps[2].step, 1);
    EXPECT_EQ(steps[2].code, Notify::Repeat);
}

TEST_F(Display, ClickModeTellsClicksFromHolds)
{
    QoStepDisplay d(root.get(), 123, 0, 0, &background, paletteIndex(158), 13, nullptr);
    d.setClickMode(-1);
    d.setNotifyMask(0x2A);
    // Released before T: the click comes at 2T.
    send(d.window(), MessageType::LeftDown, {5, 5}, MouseFlag::Left);
    hl.advance(100);
    send(d.window(), MessageType::LeftUp, {5, 5}, 0);
    // The clock now reads 499 ms from the press, one short of 2T. Waiting until then leaves room
    // for a double click to replace the single one.
    hl.advance(399);
    EXPECT_TRUE(notifications().size() == 1u); // only the focus notification
    hl.advance(1);
    EXPECT_EQ(notifyCodes().back(), NotifyCode::Click);
    EXPECT_FALSE(d.active());
    // Released between T and 3T: at the release. A right click is NM_RCLICK from the display.
    clear();
    send(d.window(), MessageType::RightDown, {5, 5}, MouseFlag::Right);
    // 600 ms lies between T = 250 and 3T = 750, so the click is sent by the release without
    // further waiting.
    hl.advance(600);
    send(d.window(), MessageType::RightUp, {5, 5}, 0);
    EXPECT_EQ(notifyCodes(), (std::vector<int>{NotifyCode::RightClick}));
    EXPECT_TRUE(commands().empty());
    // A hold: steps at 4T, 6T, ..., 20T, then every T; the release reports code 2.
    clear();
    stepTimes.clear();
    std::uint32_t start = hl.now();
    hold(d, MessageType::LeftDown, MessageType::LeftUp, MouseFlag::Left, 5500);
    auto steps = records<StepEvent>();
    // Nine steps from 1000 to 5000 ms at 500 ms intervals, two more at 5250 and 5500, and the
    // report of the release, whose step is 0.
    ASSERT_EQ(steps.size(), 9u + 2u + 1u);
    EXPECT_EQ(stepTimes[0] - start, 1000u);
    EXPECT_EQ(stepTimes[8] - start, 5000u);
    EXPECT_EQ(stepTimes[9] - start, 5250u);
    EXPECT_EQ(steps.back().code, Notify::Release);
    EXPECT_EQ(steps.back().step, 0);
    // A press that has stepped must not count as a click as well.
    EXPECT_TRUE(notifyCodes().empty());
}

// The first release leaves a click pending for 500 ms after the press. The double click at 200 ms
// must cancel it and must not start a hold, so the 2000 ms that follow bring neither a click nor a
// step.
TEST_F(Display, DoubleClickEndsThePressAndOnlyTheBaseReportsIt)
{
    QoStepDisplay d(root.get(), 123, 0, 0, &background, paletteIndex(158), 13, nullptr);
    d.setClickMode(-1);
    send(d.window(), MessageType::LeftDown, {5, 5}, MouseFlag::Left);
    hl.advance(100);
    send(d.window(), MessageType::LeftUp, {5, 5}, 0);
    hl.advance(100);
    send(d.window(), MessageType::LeftDoubleClick, {5, 5}, MouseFlag::Left);
    send(d.window(), MessageType::LeftUp, {5, 5}, 0);
    hl.advance(2000);
    EXPECT_EQ(notifyCodes(), (std::vector<int>{NotifyCode::SetFocus, NotifyCode::DoubleClick}));
    EXPECT_TRUE(commands().empty());
}

// With id 0 the press is not consumed, takes no capture and starts no timer; even the focus change
// goes unreported.
TEST_F(Display, IdZeroOnlyShowsText)
{
    QoDisplay d(root.get(), 0, 0, 0, &background, rgb(255, 255, 255), 13, nullptr);
    EXPECT_EQ(send(d.window(), MessageType::LeftDown, {5, 5}, MouseFlag::Left), 0);
    hl.advance(2000);
    EXPECT_TRUE(got().empty());
    EXPECT_EQ(hl.capture(), nullptr);
}

TEST_F(Display, SetTextRepaintsAndPaintsTextOverTheBackground)
{
    QoDisplay d(root.get(), 121, 0, 0, &background, rgb(255, 255, 255), 13, nullptr);
    auto& w = HeadlessWindowSystem::of(*d.window());
    w.clearInvalidations();
    d.setText("%ddB", -12);
    d.setText("%d", 5);
    EXPECT_EQ(d.text(), "5");
    // Both calls ask for a repaint, although the first text is replaced before anything is
    // painted.
    EXPECT_EQ(w.invalidations(), (std::vector<bool>{false, false}));
    d.setText("%ddB", -70);
    Image& px = paint(d.window());
    EXPECT_EQ(px.pixel(0, 0), 0x102030u);
    // The bounds start outside the 30 pixel width, so the first bright pixel sets both.
    int bright = 0, left = 30, right = -1;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 30; ++x)
            if ((px.pixel(x, y) & 0xFF) > 0xC0) {
                ++bright;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(bright, 10);
    EXPECT_NEAR((left + right) / 2.0, 14.5, 2.5); // centred
}

// Without a timer the press cannot repeat, but it still has to count as active and end normally at
// the release, after a single warning.
TEST_F(Display, AFailingTimerWarns)
{
    QoDisplay d(root.get(), 121, 0, 0, &background, rgb(255, 255, 255), 13, nullptr);
    hl.setTimersFail(true);
    send(d.window(), MessageType::LeftDown, {5, 5}, MouseFlag::Left);
    ASSERT_EQ(hl.warnings().size(), 1u);
    EXPECT_EQ(hl.warnings()[0].text, "Too much timer!");
    EXPECT_EQ(hl.warnings()[0].caption, "QoDisplay");
    EXPECT_TRUE(d.active());
    send(d.window(), MessageType::LeftUp, {5, 5}, 0);
    EXPECT_FALSE(d.active());
}
