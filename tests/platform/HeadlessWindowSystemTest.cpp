// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HeadlessWindowSystem.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qo;

namespace {

// Records what reaches it and answers a fixed value.
struct Recorder : WindowHandler {
    std::vector<Message> seen;
    std::vector<std::uint32_t> times;
    // Null unless a test sets it, in which case the time of each Timer message is logged beside
    // the message itself.
    HeadlessWindowSystem* clock = nullptr;
    std::int32_t answer = 0;
    std::int32_t dispatch(Window&, const Message& m) override
    {
        seen.push_back(m);
        // Reads the clock during the dispatch, so the entry is the time at which the timer fell
        // due and not where the advance ends.
        if (clock && m.type == MessageType::Timer)
            times.push_back(clock->now());
        return answer;
    }
    int count(MessageType t) const
    {
        int n = 0;
        for (const auto& m : seen)
            n += m.type == t;
        return n;
    }
};

// The root's origin of (100, 50) is not zero, so a mix-up of client and screen coordinates shows
// up in the results. The window system is declared first and so outlives the root and the
// handlers; windows made in a test body go before any of them.
struct Layer : ::testing::Test {
    HeadlessWindowSystem hl;
    std::unique_ptr<HeadlessWindow> root = hl.createRoot({100, 50, 300, 200});
    Recorder a, b;
    std::unique_ptr<Window> child(Recorder& r, int id, Rect rect)
    {
        return hl.createWindow({root.get(), id, rect, "child", &r, true});
    }
};

} // namespace

TEST_F(Layer, CreateAndDestroyReachTheHandler)
{
    auto w = child(a, 7, {10, 20, 30, 40});
    ASSERT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(a.seen[0].type, MessageType::Create);
    // Origins add up from the root: 100 + 10 + 1 = 111 and 50 + 20 + 2 = 72.
    EXPECT_EQ(w->toScreen({1, 2}), (Point{111, 72}));
    EXPECT_EQ(w->toClient({111, 72}), (Point{1, 2}));
    EXPECT_EQ(HeadlessWindowSystem::of(*w).pixels().size(), (Size{30, 40}));
    w.reset();
    EXPECT_EQ(a.seen.back().type, MessageType::Destroy);
    EXPECT_TRUE(root->children().empty());
}

TEST_F(Layer, TimersFireInTimeOrderAsTheClockAdvances)
{
    a.clock = &hl;
    b.clock = &hl;
    auto wa = child(a, 1, {0, 0, 1, 1});
    auto wb = child(b, 2, {0, 0, 1, 1});
    ASSERT_TRUE(wa->setTimer(100, 150));
    ASSERT_TRUE(wb->setTimer(5, 100));
    // One step over several due times: periods of 150 and 100 give 150 for a, then 100 and 200 for
    // b. The beat at 300 that both share is still one millisecond away.
    hl.advance(299);
    EXPECT_EQ(a.times, (std::vector<std::uint32_t>{150}));
    EXPECT_EQ(b.times, (std::vector<std::uint32_t>{100, 200}));
    hl.advance(1);
    EXPECT_EQ(a.times.back(), 300u);
    EXPECT_EQ(b.times.back(), 300u);
    wa->killTimer(100);
    hl.advance(1000);
    // Still the entries for 150 and 300: the killed timer stayed silent through the next 1000 ms.
    EXPECT_EQ(a.times.size(), 2u);
    EXPECT_EQ(hl.now(), 1300u);
    hl.setTimersFail(true);
    EXPECT_FALSE(wa->setTimer(100, 10));
}

TEST_F(Layer, FocusMovesWithKillThenSetAndSiblingsFollowCreationOrder)
{
    auto wa = child(a, 1, {0, 0, 1, 1});
    auto wb = child(b, 2, {0, 0, 1, 1});
    EXPECT_EQ(wa->nextSibling(), wb.get());
    EXPECT_EQ(wb->previousSibling(), wa.get());
    EXPECT_EQ(wa->previousSibling(), nullptr);
    hl.setFocus(wa.get());
    hl.setFocus(wb.get());
    EXPECT_EQ(a.seen.back().type, MessageType::KillFocus);
    // The message's window is the other party: the one gaining the focus for KillFocus, the one
    // losing it for SetFocus.
    EXPECT_EQ(a.seen.back().window, wb.get());
    EXPECT_EQ(b.seen.back().type, MessageType::SetFocus);
    EXPECT_EQ(b.seen.back().window, wa.get());
    hl.setFocus(wb.get()); // already focused: nothing
    EXPECT_EQ(b.count(MessageType::SetFocus), 1);
    // Destroying the focused window must clear the focus, or it would point at a window that is
    // gone.
    wb.reset();
    EXPECT_EQ(hl.focus(), nullptr);
}

TEST_F(Layer, NotificationsAreCollectedPerParentAndDelivered)
{
    auto parent = child(a, 1, {0, 0, 10, 10});
    auto kid = hl.createWindow({parent.get(), 2, {0, 0, 5, 5}, "kid", &b, true});
    struct Rec {
        float v;
        int m, c;
    } rec{0.5f, 4, 8};
    // The record travels as a pointer and a size, so rec has to stay alive while the message is
    // sent; recordAs reads it back by type.
    CommandInfo info{kid.get(), 2, 0, &rec, sizeof rec};
    Message m = Message::of(MessageType::Command);
    m.command = &info;
    parent->send(m);
    NotifyHeader nh{kid.get(), 2, NotifyCode::RightClick};
    Message n = Message::of(MessageType::Notify);
    n.notify = &nh;
    parent->send(n);
    const auto& got = HeadlessWindowSystem::of(*parent).received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].recordAs<Rec>().c, 8);
    EXPECT_EQ(got[1].code, NotifyCode::RightClick);
    // Collecting a notification does not swallow it: the parent's handler is given it too.
    EXPECT_EQ(a.count(MessageType::Command), 1);
    EXPECT_TRUE(HeadlessWindowSystem::of(*kid).received().empty());
}

TEST_F(Layer, PaintErasesOnlyWhenAnInvalidationAskedForIt)
{
    auto w = child(a, 1, {0, 0, 4, 4});
    w->invalidate(false);
    hl.paint(*w);
    EXPECT_EQ(a.count(MessageType::DrawBackground), 0);
    // A request to erase outlasts a later invalidation without one, so the paint that follows
    // erases once for the pair.
    w->invalidate(true);
    w->invalidate(false);
    hl.paint(*w);
    EXPECT_EQ(a.count(MessageType::DrawBackground), 1);
    EXPECT_EQ(a.count(MessageType::Paint), 2);
    EXPECT_EQ(HeadlessWindowSystem::of(*w).invalidations(), (std::vector<bool>{false, true, false}));
}

TEST_F(Layer, DeliveredMouseEventsMoveTheCursor)
{
    auto w = child(a, 1, {10, 10, 40, 40});
    hl.deliver(*w, Message::mouse(MessageType::MouseMove, {3, 4}, 0));
    // The client point is turned into a screen point: 100 + 10 + 3 = 113 and 50 + 10 + 4 = 64.
    EXPECT_EQ(hl.cursorPos(), (Point{113, 64}));
    // The answer is the shape that was set before, the arrow at the start.
    EXPECT_EQ(hl.setCursor(CursorShape::Hidden), CursorShape::Arrow);
    hl.setCursorPos({5, 5});
    EXPECT_EQ(hl.cursorMoves().back(), (Point{5, 5}));
}

TEST_F(Layer, CompositePutsVisibleChildrenAtTheirPlaces)
{
    auto w = child(a, 1, {10, 20, 2, 2});
    auto hidden = child(b, 2, {0, 0, 2, 2});
    HeadlessWindowSystem::of(*w).pixels().fill(0xFF0000);
    HeadlessWindowSystem::of(*hidden).pixels().fill(0x00FF00);
    hidden->show(false);
    Image all = hl.composite(*root);
    // The window covers x 10 to 11 and y 20 to 21, so this is its last pixel. The hidden window
    // would have covered (0, 0), which stays blank.
    EXPECT_EQ(all.pixel(11, 21), 0xFF0000u);
    EXPECT_EQ(all.pixel(0, 0), 0u);
}
