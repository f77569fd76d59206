// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 binding under a virtual X server of the test's own: a host window made through a
// connection of the test, input sent with XTest, what reaches the handlers checked.
#include "platform/X11WindowSystem.h"
#include "controls/ValueEntryDialog.h"
#include "platform/Image.h"
#include "platform/Menu.h"
#include "platform/X11PopupMenu.h"
#include "platform/XvfbServer.h"

#include <gtest/gtest.h>

#include "platform/XTestHost.h"
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#undef CursorShape

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace qo {
namespace {

// Drives the window system from two sides: host_ plays the user and the host program over its own
// connection, while system_ pumps its events and dispatches them to Recorder handlers, whose logs
// the tests then check. Input sent by host_ has no effect on the handlers until settle() or a pump
// has carried it across. Timers run on now_, a number the tests advance by hand. Windows are
// normally released before the window system and that before the host; two tests break this order
// on purpose.
constexpr Point kHostOrigin{40, 30};
constexpr Size kHostSize{600, 400};

// Records what reaches a window; paints it in one colour.
class Recorder final : public WindowHandler {
public:
    explicit Recorder(std::uint32_t colour = 0xFF0000) : colour_(colour) {}

    // The message is logged before react runs, so a reaction that leads to further messages finds
    // them logged after their cause.
    std::int32_t dispatch(Window& window, const Message& m) override
    {
        messages.push_back(m);
        if (m.type == MessageType::Paint)
            m.target->fill(colour_);
        if (react)
            react(window, m);
        return 0;
    }
    int count(MessageType type) const
    {
        return int(std::count_if(messages.begin(), messages.end(), [&](const Message& m) { return m.type == type; }));
    }
    // The messages other than moves, in order.
    std::vector<Message> presses() const
    {
        // Releases and double-clicks count as well, so a plain click adds two entries.
        std::vector<Message> out;
        for (const Message& m : messages)
            if (isMouseMessage(m.type) && m.type != MessageType::MouseMove)
                out.push_back(m);
        return out;
    }

    std::vector<Message> messages;
    // Lets a test act from inside a dispatch, as a control would; empty means no reaction.
    std::function<void(Window&, const Message&)> react;

private:
    std::uint32_t colour_;
};

// Gives each test a fresh host window, a window system with a hand-driven clock, and that host
// window adopted as the parent for the test's own windows.
class X11Test : public test::XvfbSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serverStarted()) << "Xvfb did not start";
        host_ = std::make_unique<test::XTestHost>(kHostOrigin, kHostSize);
        ASSERT_TRUE(host_->ok());
        // The clock callback reads now_ through this, so advancing the member is all it takes to
        // move the timers' time; nothing fires until the next pump.
        system_ = X11WindowSystem::open(nullptr, [this] { return now_; });
        ASSERT_NE(system_, nullptr);
        parent_ = system_->adoptForeign(host_->window());
        ASSERT_NE(parent_, nullptr);
    }

    void TearDown() override
    {
        // Users go before what they use: the adopted parent, then the window system, then the host
        // window under both.
        parent_.reset();
        system_.reset();
        host_.reset();
    }

    std::unique_ptr<Window> child(Recorder& recorder, Rect rect, Window* parent = nullptr, int id = 1)
    {
        // Without a parent of its own the window goes straight into the adopted host window. The
        // recorder is passed by address and has to outlive the window.
        WindowSpec want{parent ? parent : parent_.get(), id, rect, "child", &recorder, true};
        return system_->createWindow(want);
    }

    void settle() { host_->settle(*system_); }

    // Opens a popup menu, lets the user act on it once it is on the screen (given where it is)
    // and pumps until it answers; -1 when it did not answer within a few pumps.
    int track(const Menu& menu, Window& owner, Point at, const std::function<void(Rect popup)>& user)
    {
        // The value -1 is free to mean no answer yet, because the menu's ids start at 0 and a
        // dismissal answers 0.
        int answer = -1;
        // The call returns with the menu open; the choice arrives through the callback while
        // events are pumped.
        system_->popupMenu(menu, owner, at, [&](int id) { answer = id; });
        settle();
        // A popup that never appeared has no width; the user's part is then skipped and the answer
        // stays -1.
        if (const Rect popup = host_->shownPopup(); popup.width > 0)
            user(popup);
        // A limited number of rounds, so a menu that never answers fails its test and does not
        // hang it.
        for (int i = 0; i < 10 && answer == -1; ++i)
            settle();
        return answer;
    }

    // Opens the dialog as the editor does, lets the user act on it once it is on the screen and
    // pumps until it answers; -1 when it did not answer within a few pumps.
    std::int32_t run(ValueEntryDialog& dialog, const ValueEntryRequest& r, const std::function<void(Window&)>& user)
    {
        // Cleared at each call, since a test may run the dialog twice and the first answer would
        // end the second wait at once.
        answer_ = -1;
        dialog.open(&r, [this](std::int32_t accepted) { answer_ = accepted; });
        settle();
        // Null when the dialog did not open; there is then nothing for the user to act on.
        if (Window* modal = dialog.dialog())
            user(*modal);
        for (int i = 0; i < 10 && answer_ == -1; ++i)
            settle();
        return answer_;
    }

    std::unique_ptr<test::XTestHost> host_;
    std::int32_t answer_ = -1;
    // Declared before system_, whose clock reads it, so it is still there when the window system
    // goes.
    std::uint32_t now_ = 1000;
    std::unique_ptr<X11WindowSystem> system_;
    std::unique_ptr<Window> parent_;
};

TEST_F(X11Test, ChildWindowLivesInTheHostWindowAndExposurePaintsIt)
{
    Recorder recorder(0x00C040);
    auto w = child(recorder, {10, 20, 100, 50});
    ASSERT_NE(w, nullptr);
    // Checked before any event is pumped: Create is dispatched by createWindow itself.
    EXPECT_EQ(recorder.messages.front().type, MessageType::Create);
    settle();
    EXPECT_EQ(host_->children(), 1u);
    EXPECT_EQ(recorder.count(MessageType::DrawBackground), 1);
    EXPECT_EQ(recorder.count(MessageType::Paint), 1);
    EXPECT_EQ(host_->pixel({10, 20}), 0x00C040u);
    // The window's last pixel, 10 + 100 - 1 across and 20 + 50 - 1 down; the next one diagonally
    // is the host's.
    EXPECT_EQ(host_->pixel({109, 69}), 0x00C040u);
    EXPECT_EQ(host_->pixel({110, 70}), 0x202020u); // the host's own background beside it
    EXPECT_EQ(w->toScreen({0, 0}), (Point{kHostOrigin.x + 10, kHostOrigin.y + 20}));

    // An invalidation without erase repaints without erasing; hiding and showing exposes again.
    w->invalidate(false);
    settle();
    EXPECT_EQ(recorder.count(MessageType::DrawBackground), 1);
    EXPECT_EQ(recorder.count(MessageType::Paint), 2);
    w->show(false);
    settle();
    EXPECT_EQ(host_->pixel({10, 20}), 0x202020u);
    w->show(true);
    settle();
    // Showing the window again exposes it, and an exposure erases before it paints, unlike the
    // invalidation above.
    EXPECT_EQ(recorder.count(MessageType::DrawBackground), 2);
    EXPECT_EQ(host_->pixel({10, 20}), 0x00C040u);

    w.reset();
    settle();
    EXPECT_EQ(host_->children(), 0u);
    EXPECT_EQ(recorder.messages.back().type, MessageType::Destroy);
}

TEST_F(X11Test, ClicksBecomePressesAndDoubleClicksWithButtonAndKeyState)
{
    Recorder recorder;
    auto w = child(recorder, {100, 100, 80, 60});
    settle();
    // On the screen this is (150, 150). The window starts at (140, 130), so each press should
    // report (10, 20).
    const Point at{kHostOrigin.x + 110, kHostOrigin.y + 120};
    host_->moveTo(at);
    host_->click(1);
    host_->click(1);      // within the double-click time: a double-click in place of the press
    host_->click(1);      // a third press starts over
    host_->click(1, 600); // the server holds the press back past the double-click time
    host_->click(3);
    host_->click(3);
    host_->key(XK_Shift_L, true);
    settle();
    // Key state follows the events pumped so far, hence the settle() before asking.
    EXPECT_TRUE(system_->keyDown(VirtualKey::Shift));
    EXPECT_FALSE(system_->keyDown(VirtualKey::Control));
    host_->click(1, 600);
    host_->key(XK_Shift_L, false);
    host_->key(XK_Control_L, true);
    settle();
    EXPECT_FALSE(system_->keyDown(VirtualKey::Shift));
    EXPECT_TRUE(system_->keyDown(VirtualKey::Control));
    host_->click(3, 600);
    host_->key(XK_Control_L, false);
    settle();

    using T = MessageType;
    // Flags give the state after the event: a press carries its own button, a release no longer
    // does, and a held key shows in both. With Shift down a click gives Left and Shift, then Shift
    // alone.
    const std::vector<std::pair<T, std::uint32_t>> expected = {
        {T::LeftDown, MouseFlag::Left},
        {T::LeftUp, 0},
        {T::LeftDoubleClick, MouseFlag::Left},
        {T::LeftUp, 0},
        {T::LeftDown, MouseFlag::Left},
        {T::LeftUp, 0},
        {T::LeftDown, MouseFlag::Left},
        {T::LeftUp, 0},
        {T::RightDown, MouseFlag::Right},
        {T::RightUp, 0},
        {T::RightDoubleClick, MouseFlag::Right},
        {T::RightUp, 0},
        {T::LeftDown, MouseFlag::Left | MouseFlag::Shift},
        {T::LeftUp, MouseFlag::Shift},
        {T::RightDown, MouseFlag::Right | MouseFlag::Control},
        {T::RightUp, MouseFlag::Control},
    };
    std::vector<Message> got = recorder.presses();
    // Stops here when the counts differ, since the loop indexes both lists.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, expected[i].first) << i;
        EXPECT_EQ(got[i].flags, expected[i].second) << i;
        EXPECT_EQ(got[i].point, (Point{10, 20})) << i;
    }
}

TEST_F(X11Test, CaptureSendsTheDragToTheCapturingWindow)
{
    Recorder a, b(0x0000FF);
    auto wa = child(a, {20, 20, 50, 50});
    auto wb = child(b, {200, 20, 50, 50});
    // Behaves like a control being dragged: it takes the capture on the press and gives it up on
    // the release, both from inside the dispatch.
    a.react = [&](Window& w, const Message& m) {
        if (m.type == MessageType::LeftDown)
            system_->setCapture(w);
        if (m.type == MessageType::LeftUp)
            system_->releaseCapture();
    };
    settle();
    host_->moveTo({kHostOrigin.x + 30, kHostOrigin.y + 30});
    host_->button(1, true);
    settle();
    EXPECT_EQ(system_->capture(), wa.get());
    // At x 210 the pointer is within b, which spans 200 to 249. Counted from a's origin of (20,
    // 20) it is at (190, 5).
    host_->moveTo({kHostOrigin.x + 210, kHostOrigin.y + 25}); // over b
    host_->button(1, false);
    settle();
    EXPECT_EQ(system_->capture(), nullptr);
    ASSERT_EQ(a.presses().size(), 2u);
    EXPECT_EQ(a.presses()[1].type, MessageType::LeftUp);
    EXPECT_EQ(a.presses()[1].point, (Point{190, 5})); // in a's coordinates, outside it
    EXPECT_TRUE(std::any_of(a.messages.begin(), a.messages.end(), [](const Message& m) {
        return m.type == MessageType::MouseMove && m.point == Point{190, 5};
    }));
    EXPECT_TRUE(b.presses().empty());

    // Without capture, a press goes to the window under the pointer.
    host_->click(1, 600);
    settle();
    ASSERT_EQ(b.presses().size(), 2u);
    // The pointer has not moved since the drag, but the point is now counted from b: 210 - 200 =
    // 10 and 25 - 20 = 5.
    EXPECT_EQ(b.presses()[0].point, (Point{10, 5}));

    // A click on b that comes before we have seen the release that ends a's capture reaches the
    // server ahead of our ungrab, while a still holds the pointer: it is b's all the same.
    host_->moveTo({kHostOrigin.x + 30, kHostOrigin.y + 30});
    host_->button(1, true);
    settle();
    ASSERT_EQ(system_->capture(), wa.get());
    // The release, the move and the next click are sent with no pump between them, so they are
    // already queued when the release is handled.
    host_->button(1, false);
    host_->moveTo({kHostOrigin.x + 215, kHostOrigin.y + 30});
    host_->click(1);
    settle();
    EXPECT_EQ(system_->capture(), nullptr);
    // Two messages from each of the two drags; the click on b has added none.
    ASSERT_EQ(a.presses().size(), 4u);
    EXPECT_EQ(a.presses()[3].type, MessageType::LeftUp);
    ASSERT_EQ(b.presses().size(), 4u);
    EXPECT_EQ(b.presses()[2].type, MessageType::LeftDown);
    EXPECT_EQ(b.presses()[2].point, (Point{15, 10}));
    EXPECT_EQ(b.presses()[3].type, MessageType::LeftUp);
}

TEST_F(X11Test, TimersFireFromTheClockWhenPumped)
{
    Recorder recorder;
    auto w = child(recorder, {0, 0, 10, 10});
    ASSERT_TRUE(w->setTimer(100, 55));
    settle();
    // Times since the timer was set: 54 is one short of the first beat at 55.
    now_ += 54;
    system_->pump();
    EXPECT_EQ(recorder.count(MessageType::Timer), 0);
    now_ += 1;
    system_->pump();
    EXPECT_EQ(recorder.count(MessageType::Timer), 1);
    // At 95 nothing is due, and at 135 the beat of 110 is. Beats are counted from the start and
    // not from the late firing, so the next is 165 and not 190.
    now_ += 40;
    system_->pump();
    now_ += 40; // due 15 ms ago: fires, and stays on its beat
    system_->pump();
    EXPECT_EQ(recorder.count(MessageType::Timer), 2);
    now_ += 30; // 165: the next beat
    system_->pump();
    EXPECT_EQ(recorder.count(MessageType::Timer), 3);
    now_ += 110; // 275: two beats fell due, both are carried out
    system_->pump();
    EXPECT_EQ(recorder.count(MessageType::Timer), 5);
    // Now at 1275, where 18 beats have passed since 275. Those within the last 150 ms are 1155,
    // 1210 and 1265, which takes the count from 5 to 8.
    now_ += 1000; // far behind: the beats of the last 150 ms, not eighteen
    system_->pump();
    EXPECT_EQ(recorder.count(MessageType::Timer), 8);
    w->killTimer(100);
    now_ += 1000;
    system_->pump();
    EXPECT_EQ(recorder.count(MessageType::Timer), 8);
    // Looks up the first Timer message and checks that it carries the id given to setTimer.
    EXPECT_EQ(recorder
                  .messages[std::size_t(std::find_if(recorder.messages.begin(), recorder.messages.end(),
                                                     [](const Message& m) { return m.type == MessageType::Timer; }) -
                                        recorder.messages.begin())]
                  .timerId,
              100);
}

// Asks the server for the cursor it is showing and calls it invisible when no pixel has any
// opacity, the top eight bits of each value. A failed query counts as visible, so it cannot pass
// for a hidden cursor.
bool cursorInvisible(Display* display)
{
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image)
        return false;
    bool invisible = true;
    for (int i = 0; i < image->width * image->height; ++i)
        if ((image->pixels[i] >> 24) != 0)
            invisible = false;
    // The image was allocated for the caller, who has to free it.
    XFree(image);
    return invisible;
}

TEST_F(X11Test, CursorHidesChangesShapeAndWarps)
{
    Recorder recorder;
    auto w = child(recorder, {0, 0, 200, 200});
    settle();
    // The server shows the cursor of the window under the pointer, so the pointer must be over w
    // for the change to be seen.
    host_->moveTo({kHostOrigin.x + 50, kHostOrigin.y + 50});
    EXPECT_FALSE(cursorInvisible(host_->display()));
    EXPECT_EQ(system_->setCursor(CursorShape::Hidden), CursorShape::Arrow);
    settle();
    EXPECT_TRUE(cursorInvisible(host_->display()));
    // Each call answers the shape it replaces, which lets a caller put the old one back.
    EXPECT_EQ(system_->setCursor(CursorShape::SizeVertical), CursorShape::Hidden);
    settle();
    EXPECT_FALSE(cursorInvisible(host_->display()));

    system_->setCursorPos({300, 222});
    settle();
    EXPECT_EQ(system_->cursorPos(), (Point{300, 222}));
    ::Window rootReturn, childReturn;
    int x, y, cx, cy;
    unsigned mask;
    Display* host = host_->display();
    // Asks again over the host's connection, so that the pointer is known to have really moved and
    // the answer above is not just a remembered value.
    XQueryPointer(host, DefaultRootWindow(host), &rootReturn, &childReturn, &x, &y, &cx, &cy, &mask);
    EXPECT_EQ((Point{x, y}), (Point{300, 222}));
}

TEST_F(X11Test, KeysReachTheFocusWindowAsKeysAndCharacters)
{
    Recorder a, b;
    auto wa = child(a, {0, 0, 50, 50});
    auto wb = child(b, {100, 0, 50, 50});
    settle();
    system_->setFocus(wb.get());
    // The focus messages are dispatched by setFocus itself, before anything is pumped.
    EXPECT_EQ(a.count(MessageType::SetFocus), 0);
    EXPECT_EQ(b.count(MessageType::SetFocus), 1);
    host_->moveTo({kHostOrigin.x + 10, kHostOrigin.y + 10}); // the pointer over a does not matter
    host_->tap(XK_a);
    host_->tap(XK_Left);
    settle();
    std::vector<std::pair<MessageType, int>> keys;
    for (const Message& m : b.messages)
        if (m.type == MessageType::KeyDown || m.type == MessageType::KeyUp || m.type == MessageType::Char)
            keys.emplace_back(m.type, m.key);
    // A letter key is reported by its capital whatever the Shift state, with the typed character
    // as a message between press and release. An arrow key types nothing and so has no Char.
    const std::vector<std::pair<MessageType, int>> expected = {{MessageType::KeyDown, 'A'},
                                                               {MessageType::Char, 'a'},
                                                               {MessageType::KeyUp, 'A'},
                                                               {MessageType::KeyDown, VirtualKey::Left},
                                                               {MessageType::KeyUp, VirtualKey::Left}};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(a.count(MessageType::KeyDown), 0);
    system_->setFocus(wa.get());
    EXPECT_EQ(b.count(MessageType::KillFocus), 1);
    EXPECT_EQ(system_->focus(), wa.get());
}

TEST_F(X11Test, SiblingsKeepCreationOrderAndTheFirstStaysOnTop)
{
    Recorder parentHandler, first(0x111111), second(0x222222);
    auto p = child(parentHandler, {0, 0, 100, 100});
    // This window spans 10 to 49 both ways and its sibling 30 to 69, so (35, 35) lies in both.
    auto a = child(first, {10, 10, 40, 40}, p.get(), 1);
    auto b = child(second, {30, 30, 40, 40}, p.get(), 2);
    settle();
    EXPECT_EQ(a->nextSibling(), b.get());
    EXPECT_EQ(b->previousSibling(), a.get());
    EXPECT_EQ(host_->pixel({35, 35}), 0x111111u); // the overlap shows the first
    p.reset();                                    // the children's native windows go with their parent's
    EXPECT_EQ(first.messages.back().type, MessageType::Destroy);
    EXPECT_EQ(second.messages.back().type, MessageType::Destroy);
    // The object is still owned here although its native window is gone; its id now reads 0 where
    // it was made with 1.
    EXPECT_EQ(a->id(), 0);
    a.reset();
    b.reset();
    settle();
    EXPECT_EQ(host_->children(), 0u);
}

TEST_F(X11Test, HostDestroyingItsWindowLeavesInertShells)
{
    Recorder recorder;
    auto w = child(recorder, {0, 0, 50, 50});
    // Left running on purpose: a timer that outlived its window would fire in the pump below, 100
    // ms on.
    w->setTimer(1, 10);
    settle();
    host_->replaceWindow();
    settle();
    EXPECT_EQ(recorder.messages.back().type, MessageType::Destroy);
    std::size_t seen = recorder.messages.size();
    now_ += 100;
    w->invalidate(true);
    w->show(true);
    system_->setFocus(w.get());
    system_->pump();
    EXPECT_EQ(recorder.messages.size(), seen); // detached: nothing more arrives
    w.reset();                                 // nothing left to destroy natively, and no error ends us
    system_->pump();
}

// Global because Xlib takes a plain function as its error handler, with no room for an object.
int gHostErrors = 0;
int countHostError(Display*, XErrorEvent*)
{
    // Returning lets the program go on, where Xlib's default handler would end it.
    ++gHostErrors;
    return 0;
}

TEST_F(X11Test, OurErrorsStayOursAndTheHostKeepsItsHandler)
{
    gHostErrors = 0;
    // The handler is shared by the whole process, so the window system has to deal with its own
    // errors without taking this one away.
    XErrorHandler before = XSetErrorHandler(countHostError);
    EXPECT_EQ(system_->adoptForeign(0x7FFFFF), nullptr); // no such window: an error of ours
    Recorder recorder;
    auto w = child(recorder, {0, 0, 10, 10});
    settle();
    EXPECT_EQ(gHostErrors, 0);
    XDestroyWindow(host_->display(), 0x7FFFFF); // the host's own error still reaches the host's handler
    // Errors come back from the server later than the request, so the count is right only after a
    // round trip.
    host_->sync();
    EXPECT_EQ(gHostErrors, 1);
    // Setting a handler returns the one in place: this restores the old one and shows that ours
    // was still installed.
    EXPECT_EQ(XSetErrorHandler(before), countHostError);
}

// ---- the system's modal popups, driven from the modal hook ----

Menu peakMenu()
{
    // Positions and ids differ: position counts separators, so Activate is at 2 with id 1 and
    // Deactivate at 3 with id 2. Grey starts the second column.
    Menu m;
    m.appendString(3, "&Reset Peak Hold");
    m.appendSeparator();
    m.appendString(1, "&Activate Peak Hold");
    m.appendString(2, "&Deactivate Peak Hold");
    m.appendString(7, "&Grey", true);
    m.modify(7, "&Grey", true, true);
    m.appendString(8, "&Checked");
    m.modify(8, "&Checked", false, true);
    m.appendSeparator();
    // Shares the answer 0 with a dismissed menu, so a caller treats both alike.
    m.appendString(0, "&Cancel");
    return m;
}

TEST_F(X11Test, PopupMenuAnswersTheChoiceOfKeysOrPointer)
{
    const Menu menu = peakMenu();
    // Never shown: it is built from the same menu just to learn where the items lie, so no offsets
    // are written into the test.
    const X11PopupMenu layout(menu);
    const Point at{200, 150};
    auto itemCentre = [&](int index) {
        Rect r = layout.itemRect(index);
        return Point{at.x + r.x + r.width / 2, at.y + r.y + r.height / 2};
    };
    struct Case {
        const char* what;
        std::function<void()> user;
        int answer;
    };
    const std::vector<Case> cases = {
        {"down twice skips the separator",
         [&] {
             // The first Down lands on Reset, the second steps over the separator to Activate,
             // whose id is 1.
             host_->tap(XK_Down);
             host_->tap(XK_Down);
             host_->tap(XK_Return);
         },
         1},
        {"up from nothing wraps to the end",
         [&] {
             // With nothing highlighted, Up goes to the last item, Cancel, whose id is 0.
             host_->tap(XK_Up);
             host_->tap(XK_Return);
         },
         0},
        {"escape dismisses",
         [&] {
             // An item is highlighted first, so that Escape is seen to give 0 and not that item's
             // 3.
             host_->tap(XK_Down);
             host_->tap(XK_Escape);
         },
         0},
        {"a mnemonic chooses", [&] { host_->tap(XK_d); }, 2},
        {"right moves to the next column",
         [&] {
             // Down highlights Reset, Right moves across to Grey at the top of the second column,
             // and Down reaches Checked, id 8.
             host_->tap(XK_Down);
             host_->tap(XK_Right);
             host_->tap(XK_Down);
             host_->tap(XK_Return);
         },
         8},
        {"a grey item cannot be chosen",
         [&] {
             // Neither the mnemonic nor Return closes the menu on the grey item. Escape then does,
             // giving 0 and not 7.
             host_->tap(XK_g);
             host_->tap(XK_Return);
             host_->tap(XK_Escape);
         },
         0},
        {"release on an item",
         [&] {
             // Position 3, with the separator counted, is Deactivate and answers 2.
             host_->moveTo(itemCentre(3));
             host_->click(1);
         },
         2},
        {"press outside dismisses",
         [&] {
             host_->moveTo({at.x - 50, at.y - 50});
             host_->click(1);
         },
         0},
    };
    Recorder ownerHandler;
    auto owner = child(ownerHandler, {0, 0, 100, 100});
    settle();
    int shown = 0;
    for (const Case& c : cases) {
        // Parks the pointer just off the popup's corner, so that no item is under it when the menu
        // opens.
        host_->moveTo({at.x - 1, at.y - 1});
        const int answer = track(menu, *owner, at, [&](Rect popup) {
            ++shown;
            EXPECT_EQ(popup.origin(), at) << c.what;
            c.user();
        });
        EXPECT_EQ(answer, c.answer) << c.what;
    }
    // Confirms that each case really saw a popup, since track() skips the user's part when there
    // is none.
    EXPECT_EQ(shown, int(cases.size()));
    EXPECT_EQ(ownerHandler.count(MessageType::KeyDown), 0);
    EXPECT_TRUE(ownerHandler.presses().empty());
}

TEST_F(X11Test, PopupMenuOpenedByARightPressTakesTheDragAndRelease)
{
    const Menu menu = peakMenu();
    const X11PopupMenu layout(menu);
    Recorder meter;
    auto w = child(meter, {100, 100, 120, 20});
    int answer = -1;
    // Opens the menu while the press is still being dispatched and the button is held, the way a
    // context menu on a control works.
    meter.react = [&](Window&, const Message& m) {
        if (m.type == MessageType::RightDown)
            system_->popupMenu(menu, *w, system_->cursorPos(), [&](int id) { answer = id; });
    };
    settle();
    const Point at{kHostOrigin.x + 110, kHostOrigin.y + 105};
    host_->moveTo(at);
    host_->button(3, true);
    settle();
    ASSERT_GT(host_->shownPopup().width, 0); // open, the button still down
    Rect item = layout.itemRect(2);          // "Activate Peak Hold"
    // The popup's corner is at the pointer, so the item's own offset is added to that, plus a
    // little to get inside it.
    host_->moveTo({at.x + item.x + 10, at.y + item.y + 5});
    host_->button(3, false);
    settle();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(meter.count(MessageType::RightUp), 0); // the release belonged to the menu
}

TEST_F(X11Test, PopupMenuOpensOnTheSideWhereItFits)
{
    const Menu menu = peakMenu();
    const Size size = X11PopupMenu(menu).size();
    const Size screen = system_->screenSize();
    Recorder ownerHandler;
    auto owner = child(ownerHandler, {0, 0, 100, 100});
    Point origin{};
    // Five pixels from the lower right corner there is no room either way, so the menu opens to
    // the left and upwards and its far corner meets the point.
    track(menu, *owner, {screen.width - 5, screen.height - 5}, [&](Rect popup) {
        origin = popup.origin();
        host_->tap(XK_Escape);
    });
    EXPECT_EQ(origin, (Point{screen.width - 5 - size.width, screen.height - 5 - size.height}));
}

TEST_F(X11Test, WarningAndHelpBoxesCloseFromTheirKeysAndClicks)
{
    Recorder ownerHandler;
    auto owner = child(ownerHandler, {0, 0, 300, 200});
    // The owner has to hold the keyboard first, or the box would have nothing to take from it and
    // no KillFocus would arrive.
    system_->setFocus(owner.get());
    settle();
    // The warning box pumps by itself until it ends: the user answers it once it has taken the
    // keyboard from its owner.
    int warned = 0;
    // showWarning does not return until the box ends, so Return has to be sent from inside a
    // dispatch. The counter keeps a further KillFocus from sending a second one.
    ownerHandler.react = [&](Window&, const Message& m) {
        if (m.type == MessageType::KillFocus && warned++ == 0)
            host_->tap(XK_Return);
    };
    system_->showWarning(owner.get(), "Too much timer!", "QoReverb");
    // Removed before the help popups, which must not be answered by the same reaction.
    ownerHandler.react = nullptr;
    EXPECT_EQ(warned, 1);

    HelpRequest request;
    request.command = HelpRequest::Command::Popup;
    request.window = owner.get();
    request.context = 104;
    request.topic = "Value\nTurn the dial to change the value its mode button chose: a program, the decay or the size.";
    system_->showHelp(request);
    settle();
    EXPECT_GT(host_->shownPopup().width, 0);
    host_->tap(XK_Escape);
    settle(); // the topic is open until the pump sees the key
    EXPECT_EQ(host_->shownPopup(), Rect{});
    request.command = HelpRequest::Command::Context;
    system_->showHelp(request);
    settle();
    const Rect topic = host_->shownPopup();
    EXPECT_GT(topic.width, 0);
    // A point just inside the topic: a click on the text itself closes it, as Escape did before.
    host_->moveTo({topic.x + 4, topic.y + 4});
    host_->click(1);
    settle();
    EXPECT_EQ(host_->children(), 1u); // only the owner: the boxes are gone
}

TEST_F(X11Test, ValueEntryDialogTakesTypedTextAtThePointerAndCancelsOnAClickElsewhere)
{
    Recorder controlHandler;
    auto control = child(controlHandler, {50, 50, 40, 40});
    settle();
    // The control is the dialog's owner, and the focus is expected back on it whether the entry is
    // accepted or cancelled.
    ValueEntryDialog dialog(*system_, nullptr, control.get());
    ValueEntryRequest r;
    r.value = 2.5f;
    std::strcpy(r.units, "secs");
    r.screenX = 300;
    r.screenY = 320;
    Point corner{}, lowerRight{};
    EXPECT_EQ(run(dialog, r,
                  [&](Window& modal) {
                      corner = modal.toScreen({0, 0});
                      lowerRight = modal.toScreen({modal.rect().width, modal.rect().height});
                      // The typed text replaces the starting value of 2.5, and the comma is taken
                      // as a decimal point: 3,26 is read as 3.26.
                      for (KeySym k : {XK_3, XK_comma, XK_2, XK_6, XK_Return})
                          host_->tap(k);
                  }),
              1);
    EXPECT_FLOAT_EQ(dialog.value(), 3.26f);
    EXPECT_EQ(corner.x, 300);
    EXPECT_EQ(lowerRight.y, 320 + 2 * kDialogBorder); // the lower edge of the line on the point
    EXPECT_EQ(system_->focus(), control.get());

    // The same request again, but the user clicks elsewhere: the answer is 0, for cancelled.
    EXPECT_EQ(run(dialog, r,
                  [&](Window&) {
                      host_->moveTo({kHostOrigin.x + 60, kHostOrigin.y + 60}); // over the control
                      host_->click(1);
                  }),
              0);
    EXPECT_EQ(controlHandler.count(MessageType::LeftDown), 0); // the press ended the dialog and went no further
    EXPECT_EQ(system_->focus(), control.get());
}

TEST(X11Depth16, PixelsAreConvertedForAnotherVisual)
{
    // A server apart from the suite's, with 16 bits per pixel. It is declared first so that the
    // host, the window system and the windows are gone before it stops.
    test::XvfbServer server("320x240x16");
    ASSERT_FALSE(server.display().empty());
    test::XTestHost host({0, 0}, {100, 100}, server.display().c_str());
    ASSERT_TRUE(host.ok());
    auto system = X11WindowSystem::open(server.display().c_str());
    ASSERT_NE(system, nullptr);
    auto parent = system->adoptForeign(host.window());
    Recorder red(0xFF0000), teal(0x008080);
    auto a = system->createWindow({parent.get(), 1, {0, 0, 10, 10}, "", &red, true});
    auto b = system->createWindow({parent.get(), 2, {10, 0, 10, 10}, "", &teal, true});
    host.settle(*system);
    EXPECT_EQ(host.pixel({5, 5}), 0xF800u);           // 5-6-5: full red
    // Half intensity is 0x80, or 128: shifted down to 6 bits it is 32, to 5 bits 16.
    EXPECT_EQ(host.pixel({15, 5}), (32u << 5) | 16u); // half of 6-bit green, half of 5-bit blue
}

// ---- lifetime ----

int openFiles()
{
    // Also counts the two dot entries and the descriptor of the listing itself; these are the same
    // each time and cancel out when two results are compared.
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

TEST_F(X11Test, OpensAndClosesManyTimesLeavingNothing)
{
    // The fixture's own connection is closed before the first count, so that the files compared
    // are those the rounds open. TearDown finds the pointers empty.
    parent_.reset();
    system_.reset();
    const int files = openFiles();
    for (int round = 0; round < 50; ++round) {
        auto system = X11WindowSystem::open();
        ASSERT_NE(system, nullptr);
        auto host = system->adoptForeign(host_->window());
        Recorder editorHandler;
        WindowSpec want{host.get(), 0, {0, 0, 550, 250}, "Qo Reverb", &editorHandler, true};
        auto editor = system->createWindow(want);
        // Handlers are held by pointer, so their addresses stay put while the vector grows; the
        // windows keep using them.
        std::vector<std::unique_ptr<Recorder>> handlers;
        std::vector<std::unique_ptr<Window>> controls;
        for (int i = 0; i < 25; ++i) {
            handlers.push_back(std::make_unique<Recorder>());
            WindowSpec c{editor.get(), 101 + i, {i * 20, 10, 18, 18}, "QoGraphics", handlers.back().get(), true};
            controls.push_back(system->createWindow(c));
            controls.back()->setTimer(1, 55);
        }
        system->setCursor(CursorShape::Hidden);
        system->setFocus(controls[3].get());
        // Makes sure the server has dealt with the requests, so the pump has real events to work
        // through.
        XSync(system->display(), False);
        system->pump();
        ASSERT_EQ(host_->children(), 1u);
        // In odd rounds the window system goes first and the windows are released afterwards; the
        // reset further down then does nothing.
        if (round % 2 == 1) { // the host may close the editor with its windows still alive
            system.reset();
        }
        controls.clear();
        editor.reset();
        host.reset();
        system.reset();
        // Lets the server finish the removals before the host counts its children.
        host_->sync();
        ASSERT_EQ(host_->children(), 0u) << round;
    }
    // A connection left open in any round would add to the number of files.
    EXPECT_EQ(openFiles(), files);
}

} // namespace
} // namespace qo
