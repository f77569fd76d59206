// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlFixture.h"

#include "controls/QoGraphics.h"

using namespace qo;
using namespace qo::test;

namespace {

// The base with a handler that answers a chosen value and counts what it saw.
struct Probe : QoGraphics {
    // Returned for every message: 0 lets the base go on to notify the parent of a single press, 1
    // consumes it.
    std::int32_t answer = 0;
    // Filled from the moment the window exists, so a test that counts messages has to subtract the
    // size it had before.
    std::vector<MessageType> seen;
    Probe(Window* parent, int id, Rect r) : QoGraphics(parent, id) { create("probe", r); }
    // The window is destroyed while this object is still a Probe. Once this destructor has
    // finished, a virtual call would no longer reach the override below, and `seen` would be gone.
    ~Probe() override { destroyWindow(); }
    std::int32_t handleMessage(const Message& m) override
    {
        seen.push_back(m.type);
        if (m.type == MessageType::Paint && m.target) {
            m.target->fill(0x808080);
            // Drawn after the fill so that the indicator lies on top. The grey is chosen to make
            // it visible: 0x808080 inverts to 0x7F7F7F, and black dots stand out as well.
            drawFocusIndicator(*m.target, 0);
        }
        return answer;
    }
    void setPalette(const Palette* p) { palette_ = p; }
};

using Graphics = ControlFixture;

} // namespace

TEST_F(Graphics, PressesBecomeNotificationsUnlessTheHandlerConsumesThem)
{
    Probe p(root.get(), 7, {0, 0, 10, 10});
    send(p.window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left);
    send(p.window(), MessageType::RightDown, {1, 1}, MouseFlag::Right);
    // The second press adds no SetFocus, because the window already has the focus.
    EXPECT_EQ(notifyCodes(), (std::vector<int>{NotifyCode::SetFocus, NotifyCode::Click, NotifyCode::RightClick}));
    clear();
    p.answer = 1;
    send(p.window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left);
    send(p.window(), MessageType::RightDown, {1, 1}, MouseFlag::Right);
    // Consuming stops the notification for single presses only; a double click is reported even
    // though the handler answers 1.
    send(p.window(), MessageType::LeftDoubleClick, {1, 1}, MouseFlag::Left);
    send(p.window(), MessageType::RightDoubleClick, {1, 1}, MouseFlag::Right);
    EXPECT_EQ(notifyCodes(), (std::vector<int>{NotifyCode::DoubleClick, NotifyCode::RightDoubleClick}));
    EXPECT_EQ(p.seen.back(), MessageType::RightDoubleClick); // the handler ran before the notification
}

TEST_F(Graphics, IdZeroSendsNothingButHandlesEverything)
{
    Probe p(root.get(), 0, {0, 0, 10, 10});
    std::size_t before = p.seen.size();
    send(p.window(), MessageType::LeftDown, {1, 1}, MouseFlag::Left);
    send(p.window(), MessageType::LeftDoubleClick, {1, 1}, MouseFlag::Left);
    send(p.window(), MessageType::RightDown, {1, 1}, MouseFlag::Right);
    // Taking the focus away produces the fifth message, KillFocus, which is handled but not
    // reported either.
    hl.setFocus(nullptr);
    EXPECT_TRUE(got().empty());
    EXPECT_EQ(p.seen.size() - before, 5u); // SetFocus, three presses, KillFocus
}

TEST_F(Graphics, FocusChangesAreReportedBothWays)
{
    Probe a(root.get(), 1, {0, 0, 10, 10}), b(root.get(), 2, {10, 0, 10, 10});
    hl.setFocus(a.window());
    hl.setFocus(b.window());
    // The first entry is a's own SetFocus. When the focus moves on, the loss at a is reported
    // before the gain at b.
    ASSERT_EQ(notifications().size(), 3u);
    EXPECT_EQ(notifications()[1].id, 1);
    EXPECT_EQ(notifications()[1].code, NotifyCode::KillFocus);
    EXPECT_EQ(notifications()[2].id, 2);
    EXPECT_EQ(notifications()[2].code, NotifyCode::SetFocus);
}

// Tab acts on the key release, and what counts is whether the control that has the focus takes it,
// not the one it moves to: b can pass the focus to c before c is set to take it.
TEST_F(Graphics, TabMovesTheFocusOnlyForControlsThatTakeIt)
{
    Probe a(root.get(), 1, {0, 0, 10, 10}), b(root.get(), 2, {10, 0, 10, 10}), c(root.get(), 3, {20, 0, 10, 10});
    hl.setFocus(b.window());
    hl.deliver(*b.window(), Message::keyUp(VirtualKey::Tab));
    EXPECT_EQ(hl.focus(), b.window());
    b.setTakesFocus(true);
    hl.deliver(*b.window(), Message::keyUp(VirtualKey::Tab));
    EXPECT_EQ(hl.focus(), c.window());
    EXPECT_EQ(HeadlessWindowSystem::of(*c.window()).invalidations().back(), false);
    c.setTakesFocus(true);
    hl.setKeyDown(VirtualKey::Shift, true);
    hl.deliver(*c.window(), Message::keyUp(VirtualKey::Tab));
    EXPECT_EQ(hl.focus(), b.window());
    // Shift is still down from above, so this moves back again, from b to a. There the next Tab
    // has no effect.
    hl.deliver(*b.window(), Message::keyUp(VirtualKey::Tab));
    hl.deliver(*a.window(), Message::keyUp(VirtualKey::Tab)); // a does not take focus
    EXPECT_EQ(hl.focus(), a.window());
}

TEST_F(Graphics, FocusIndicatorFollowsTheOptionWord)
{
    Probe p(root.get(), 1, {0, 0, 10, 10});
    p.setTakesFocus(true);
    hl.setFocus(p.window());
    EXPECT_EQ(paint(p.window()).pixel(0, 0), 0x808080u); // as attach leaves it: off
    ToolkitOptions = ToolkitOption::FocusIndicator;
    EXPECT_EQ(paint(p.window()).pixel(0, 0), 0x7F7F7Fu); // inverted dots
    // The indicator is dotted, so the pixel beside the inverted one at (0, 0) keeps the fill
    // colour.
    EXPECT_EQ(paint(p.window()).pixel(1, 0), 0x808080u);
    ToolkitOptions = ToolkitOption::FocusIndicator | ToolkitOption::DottedFocus;
    EXPECT_EQ(paint(p.window()).pixel(9, 1), 0u); // black dots, up to width - 1
    hl.setFocus(nullptr);
    EXPECT_EQ(paint(p.window()).pixel(0, 0), 0x808080u);
    // This overrides the missing focus. The option word still asks for dotted focus, so the dot is
    // black and not inverted.
    p.setAlwaysShowFocus(true);
    EXPECT_EQ(paint(p.window()).pixel(0, 0), 0u);
}

TEST_F(Graphics, DestroyDetachesTheHandler)
{
    auto p = std::make_unique<Probe>(root.get(), 1, Rect{0, 0, 10, 10});
    Probe* raw = p.get();
    EXPECT_NE(raw->window(), nullptr);
    p.reset();
    // Deleting the control must also remove its window from the parent, or the root would keep a
    // child whose handler is gone.
    EXPECT_TRUE(root->children().empty());
}
