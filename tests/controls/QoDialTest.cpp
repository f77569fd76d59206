// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlFixture.h"

#include "controls/QoDial.h"

#include <cmath>

using namespace qo;
using namespace qo::test;

namespace {

// Drives a dial with synthetic messages on a headless window and checks what it holds (index,
// value, angle), what its parent receives, and the cursor and capture state it leaves behind.
// make() builds a 57 x 57 dial with a 10 x 10 knob, 100 steps and a 45 degree gap. The images are
// fixture members passed by address, so they outlive a dial held in a test body. Setters change
// the dial silently, while with the default mask keys and drags send one ControlEvent per change
// of index.
struct Dial : ControlFixture {
    Image face = solid(57, 57, 0x202020);
    Image knob = solid(10, 10, 0xF0A000);
    Image mask = solid(10, 10, 0x000000);
    std::unique_ptr<QoDial> make(int steps = 100)
    {
        return std::make_unique<QoDial>(root.get(), 104, 468, 34, &face, &knob, &mask, nullptr, steps, 45.0f);
    }
};

} // namespace

TEST_F(Dial, SetValueRoundsTiesDownAndClampsWithoutNotifying)
{
    auto d = make();
    EXPECT_EQ(d->index(), 50); // setValue(0.5) at creation
    struct Case {
        float v;
        int index;
    } cases[] = {
        {0.505f, 50}, {0.50501f, 51}, {0.0f, 0}, {1.0f, 100}, {2.0f, 100}, {-1.0f, 0}, {NAN, 0}, {1e30f, 100},
    };
    // On 100 steps 0.505 lands on 50.5, a tie that goes down to 50, while 0.50501 is just past it
    // and gives 51. NAN has to end at 0 and 1e30 at the last step, so neither may reach the
    // integer conversion unchecked.
    for (auto c : cases) {
        d->setValue(c.v);
        EXPECT_EQ(d->index(), c.index) << c.v;
    }
    d->setRange(1.0f, 200.0f);
    d->setSteps(199);
    // With 199 steps over 1..200 one step is worth 1, so 25 lies 24 steps above the minimum and
    // reads back as 1 + 24.
    d->setValue(25.0f);
    EXPECT_EQ(d->index(), 24);
    EXPECT_FLOAT_EQ(d->value(), 25.0f);
    EXPECT_TRUE(commands().empty());
}

TEST_F(Dial, EveryStepReadsAsMinPlusItsStepsOfTheRange)
{
    // The editor's three modes: a step on a whole number must read as that number, not a hair
    // below it (program 7 of 0..23 read as 6.9999995 and truncated to 6).
    struct Mode {
        int steps;
        float min, max;
    } modes[] = {{23, 0.0f, 23.0f}, {199, 1.0f, 200.0f}, {8, 0.0f, 8.0f}};
    auto d = make();
    for (auto m : modes) {
        d->setRange(m.min, m.max);
        d->setSteps(m.steps);
        d->setValue(m.min);
        for (int i = 0; i <= m.steps; ++i) {
            ASSERT_EQ(d->index(), i);
            // The comparison is exact on purpose: EXPECT_FLOAT_EQ allows 4 units in the last place
            // and would accept 6.9999995 as 7.
            EXPECT_EQ(d->value(), m.min + float(i)) << m.steps << " steps, index " << i;
            // The key comes after the checks, so index i has had i presses; the press made at the
            // last index changes nothing.
            key(d->window(), VirtualKey::Up);
        }
    }
    auto events = records<ControlEvent>();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[6].value, 7.0f); // program mode, index 7
}

// The angle counts from straight down and falls as the value rises: 315 degrees at index 0, 180 at
// the middle, 45 at the last step.
TEST_F(Dial, AngleAndPointerTravelClockwiseAroundTheDeadZone)
{
    auto d = make();
    const float gap = 45.0f * 0.017453292f;
    d->setValue(0.0f);
    EXPECT_FLOAT_EQ(d->angle(), 6.2831855f - gap);
    Point p0 = d->knobPosition();
    d->setValue(0.5f);
    Point top = d->knobPosition();
    d->setValue(1.0f);
    EXPECT_NEAR(d->angle(), gap, 1e-6);
    Point p1 = d->knobPosition();
    EXPECT_LT(p0.x, top.x); // index 0 at the lower left
    EXPECT_GT(p1.x, top.x); // the last at the lower right
    EXPECT_GT(p0.y, top.y + 30);
    EXPECT_EQ(top.x, 23); // d = 28 - 5, straight up
    EXPECT_LE(top.y, 1);
    // The dial still stands at 1.0 here, so the knob colour must be at p1 and the bare face at the
    // top position it has left.
    Image& px = paint(d->window());
    EXPECT_EQ(px.pixel(p1.x + 5, p1.y + 5), 0xF0A000u);
    EXPECT_EQ(px.pixel(top.x + 5, top.y + 5), 0x202020u);
}

TEST_F(Dial, VerticalDragCoversTheRangeInOneRadiusAndReportsThePressFlags)
{
    auto d = make();
    d->setValue(0.0f);
    send(d->window(), MessageType::LeftDown, {5, 50}, MouseFlag::Left);
    EXPECT_EQ(hl.cursorShape(), CursorShape::SizeVertical);
    EXPECT_EQ(hl.capture(), d->window());
    // 28 pixels up is the radius of the 57 pixel face, which is enough to go from index 0 to 100.
    send(d->window(), MessageType::MouseMove, {5, 22}, MouseFlag::Left);
    EXPECT_EQ(d->index(), 100);
    // The index is already 100, so this move sends nothing; its Shift flag must not show up in the
    // second event, which carries the flags of the move to 900.
    send(d->window(), MessageType::MouseMove, {5, -500}, MouseFlag::Left | MouseFlag::Shift);
    send(d->window(), MessageType::MouseMove, {5, 900}, MouseFlag::Left);
    EXPECT_EQ(d->index(), 0);
    send(d->window(), MessageType::LeftUp, {5, 900}, 0);
    EXPECT_EQ(hl.cursorShape(), CursorShape::Arrow);
    EXPECT_EQ(hl.capture(), nullptr);
    auto events = records<ControlEvent>();
    ASSERT_EQ(events.size(), 2u); // one per change, none at press or release (default mask)
    EXPECT_FLOAT_EQ(events[0].value, 1.0f);
    EXPECT_EQ(events[0].code, Notify::Drag);
    EXPECT_EQ(events[1].modifiers, std::int32_t(MouseFlag::Left));
    EXPECT_EQ(notifyCodes(), (std::vector<int>{NotifyCode::SetFocus})); // the press was consumed
}

// A fine drag hides the pointer and opens the cursor clip so that the screen edge cannot stop it;
// the release has to undo both and return the pointer to the press point with a single cursor
// move.
TEST_F(Dial, CtrlDragStepsPerElevenPixelsAndPutsThePointerBack)
{
    auto d = make();
    Rect clip = hl.cursorClip();
    send(d->window(), MessageType::LeftDown, {20, 30}, MouseFlag::Left | MouseFlag::Control);
    EXPECT_EQ(hl.cursorShape(), CursorShape::Hidden);
    EXPECT_EQ(hl.cursorClip(), Rect::fromEdges(-32768, -32768, 32767, 32767));
    const std::uint32_t fine = MouseFlag::Left | MouseFlag::Control;
    // From y = 30, 10 pixels up is one short of a step and 11 reaches index 51. At 21 pixels it is
    // still 51, since a second step needs 22, and back at 30 it is 50 again.
    send(d->window(), MessageType::MouseMove, {20, 20}, fine);
    EXPECT_EQ(d->index(), 50);
    send(d->window(), MessageType::MouseMove, {20, 19}, fine);
    EXPECT_EQ(d->index(), 51);
    send(d->window(), MessageType::MouseMove, {20, 9}, fine);
    EXPECT_EQ(d->index(), 51);
    send(d->window(), MessageType::MouseMove, {20, 30}, fine);
    EXPECT_EQ(d->index(), 50);
    send(d->window(), MessageType::LeftUp, {20, 30}, 0);
    EXPECT_EQ(hl.cursorPos(), d->window()->toScreen({20, 30}));
    EXPECT_EQ(hl.cursorMoves().size(), 1u);
    EXPECT_EQ(hl.cursorClip(), clip);
    EXPECT_EQ(hl.cursorShape(), CursorShape::Arrow);
    auto events = records<ControlEvent>();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].modifiers, std::int32_t(fine));
}

// Each case continues from the index the previous one left, so their order matters. Right at 100,
// Down at 0 and the letter change nothing, which leaves six events for nine keys.
TEST_F(Dial, KeysStepAndPageAndSendNothingAtTheEnds)
{
    auto d = make();
    struct Case {
        int key;
        int index;
    } cases[] = {
        {VirtualKey::Prior, 60}, {VirtualKey::Next, 50}, {VirtualKey::Up, 51},
        {VirtualKey::Left, 50},  {VirtualKey::End, 100}, {VirtualKey::Right, 100},
        {VirtualKey::Home, 0},   {VirtualKey::Down, 0},  {'A', 0},
    };
    for (auto c : cases) {
        key(d->window(), c.key);
        EXPECT_EQ(d->index(), c.index) << c.key;
    }
    auto events = records<ControlEvent>();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].modifiers, VirtualKey::Prior);
    EXPECT_EQ(events[0].code, Notify::Key);
    d->setSteps(8); // the page step stays as made
    d->setValue(0.0f);
    // The page is still 10 steps, so from 0 it overshoots the new last index and is clamped to 8.
    key(d->window(), VirtualKey::Prior);
    EXPECT_EQ(d->index(), 8);
}

TEST_F(Dial, WithoutGrabAnywhereOnlyThePointerGrabs)
{
    ToolkitOptions = 0;
    auto d = make();
    d->setNotifyMask(Notify::Press | Notify::Release | Notify::Drag);
    // The corner press is consumed, hence the 1, but takes no capture and sends no Press event
    // although the mask asks for it.
    EXPECT_EQ(send(d->window(), MessageType::LeftDown, {2, 54}, MouseFlag::Left), 1);
    EXPECT_EQ(hl.capture(), nullptr);
    Point k = d->knobPosition();
    // The knob is 10 pixels wide, so an offset of 10 is one past its last pixel and still grabs.
    send(d->window(), MessageType::LeftDown, {k.x + 10, k.y + 10}, MouseFlag::Left); // bounds included
    EXPECT_EQ(hl.capture(), d->window());
    send(d->window(), MessageType::LeftUp, {k.x, k.y}, 0);
    auto events = records<ControlEvent>();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, Notify::Press);
    EXPECT_EQ(events[1].code, Notify::Release);
    EXPECT_EQ(notifyCodes(), (std::vector<int>{NotifyCode::SetFocus}));
}
