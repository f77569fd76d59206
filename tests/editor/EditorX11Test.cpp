// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor on the X11 binding under a virtual X server of the test's own, with the module's
// own bitmaps: it paints inside the host's window, XTest clicks and drags reach the effect, the
// meter timer runs from the pumped clock, and it opens and closes repeatedly leaving nothing.
// A screenshot is left beside the test binary for a person to look at.
#include "editor/EditorFixture.h"

#include "controls/BitmapSet.h"
#include "editor/EditorScale.h"
#include "editor/HostedEditor.h"
#include "platform/SettingsFile.h"
#include "platform/X11WindowSystem.h"
#include "resources/ModuleResources.h"

#include "platform/XTestHost.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <X11/Xatom.h>
#include <unistd.h>
#undef CursorShape

namespace qo::test {
namespace {

namespace Id = ControlId;

constexpr Point kHostOrigin{30, 20};

class EditorX11Test : public XvfbSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serverStarted()) << "Xvfb did not start";
        host_ = std::make_unique<XTestHost>(kHostOrigin, Size{550, 250});
        ASSERT_TRUE(host_->ok());
        openEditor();
    }
    void TearDown() override
    {
        closeEditor();
        host_.reset();
    }

    void openEditor()
    {
        system_ = X11WindowSystem::open(nullptr, [this] { return now_; });
        ASSERT_NE(system_, nullptr);
        parent_ = system_->adoptForeign(host_->window());
        ASSERT_NE(parent_, nullptr);
        EditorServices services;
        services.windowGone = [this] { ++gone_; };
        editor_ = std::make_unique<EditorWindow>(*parent_, &access_, services);
        settle();
    }
    void closeEditor()
    {
        editor_.reset();
        parent_.reset();
        system_.reset();
    }

    EditorProbe probe() { return EditorProbe(*editor_); }
    void settle() { host_->settle(*system_, 2); }
    // A point of a control's client area on the screen.
    Point screenOf(int id, Point client)
    {
        for (Window* w : editor_->window()->children())
            if (w->id() == id)
                return host_->toScreen({w->rect().x + client.x, w->rect().y + client.y});
        ADD_FAILURE() << "no control " << id;
        return {};
    }
    // Whether a popup (a menu, the value box) is on the screen: an unframed top-level window.
    bool popupShown()
    {
        Display* d = host_->display();
        ::Window rootReturn, parent, *list = nullptr;
        unsigned count = 0;
        XQueryTree(d, DefaultRootWindow(d), &rootReturn, &parent, &list, &count);
        bool found = false;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, list[i], &a) && a.map_state == IsViewable && a.override_redirect)
                found = true;
        }
        if (list)
            XFree(list);
        return found;
    }
    // The host's own window: it is repainted from Expose events while the editor is open.
    bool hostWindowExposed(::Window w)
    {
        XClearArea(host_->display(), w, 0, 0, 0, 0, True);
        host_->sync();
        XEvent e;
        bool exposed = false;
        while (XCheckTypedWindowEvent(host_->display(), w, Expose, &e))
            exposed = true;
        return exposed;
    }

    void clickAt(Point screen)
    {
        host_->clickAt(screen, [this] { settle(); });
        now_ += 1000; // the next click is no double-click
    }

    std::unique_ptr<XTestHost> host_;
    std::uint32_t now_ = 10000;
    FakeAccess access_;
    int gone_ = 0;
    std::unique_ptr<X11WindowSystem> system_;
    std::unique_ptr<Window> parent_;
    std::unique_ptr<EditorWindow> editor_;
};

TEST_F(EditorX11Test, PaintsThePanelAndItsControlsInTheHostWindow)
{
    ASSERT_EQ(host_->children(), 1u);
    const Image shot = host_->image();
    shot.writePng(QO_EDITOR_SCREENSHOT);
    const auto panel = decodeDib(moduleBitmap(105));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shot.pixel(5, 5), panel->pixel(5, 5));
    EXPECT_EQ(shot.pixel(540, 240), panel->pixel(540, 240));
    const auto dialFace = decodeDib(moduleBitmap(112));
    ASSERT_NE(dialFace, nullptr);
    EXPECT_EQ(shot.pixel(468 + 2, 34 + 28), dialFace->pixel(2, 28)); // the dial's face, not the panel's
}

TEST_F(EditorX11Test, ClicksAndDragsReachTheEffect)
{
    clickAt(screenOf(Id::PreDelayUpButton, {18, 9}));
    EXPECT_EQ(probe().workingRecord().preDelayOffset, 1);
    ASSERT_FALSE(access_.calls.empty());
    EXPECT_EQ(access_.calls.back().index, 17);

    // The input knob sits at the right end for 0 dB; dragging its centre to x = 71 gives -35 dB.
    const Point knob = screenOf(Id::InputSlider, {120 + 11, 5});
    host_->drag(knob, {knob.x - 60, knob.y}, [this] { settle(); });
    EXPECT_EQ(probe().workingRecord().inputLevel, -35);
    EXPECT_EQ(access_.calls.back().index, 1);
    EXPECT_EQ(probe().controls().inputDisplay->text(), "-35dB");
}

TEST_F(EditorX11Test, DoubleClickOpensTheValueEntryBoxForTyping)
{
    host_->moveTo(screenOf(Id::DecayLine, {20, 7}));
    settle();
    host_->click(1);
    host_->click(1);
    settle(); // the box is on the screen and has the keyboard
    for (KeySym k : {XK_3, XK_comma, XK_2, XK_6, XK_Return})
        host_->tap(k);
    settle();
    EXPECT_EQ(probe().workingRecord().decayTime, 33);
    EXPECT_EQ(probe().controls().decayLine->text(), "Decay Time: 3.3 secs");
    ASSERT_FALSE(access_.calls.empty());
    EXPECT_EQ(access_.calls.back().index, 3);
}

// Menus and the value box run from the host's idle: each idle returns while they are open, the
// host's thread goes on serving its own window, and the choice arrives when it is made.
TEST_F(EditorX11Test, IdleReturnsWhileAMenuOrTheValueBoxIsOpen)
{
    Display* d = host_->display();
    ::Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 700, 500, 100, 80, 0, 0, 0x404040);
    XSelectInput(d, other, ExposureMask);
    XMapWindow(d, other);
    host_->sync();
    auto idleWhileOpen = [&](const char* popup) {
        for (int i = 0; i < 5; ++i) {
            now_ += 40;
            system_->pump();
            EXPECT_TRUE(popupShown()) << popup << " idle " << i;
            EXPECT_TRUE(hostWindowExposed(other)) << popup << " idle " << i;
        }
    };

    // The program menu from the name strip: the third program, by keys.
    host_->moveTo(host_->toScreen({100, 235}));
    settle();
    host_->click(1);
    settle();
    idleWhileOpen("menu");
    EXPECT_EQ(probe().factoryIndex(), 0);
    host_->tap(XK_Down);
    host_->tap(XK_Down);
    host_->tap(XK_Down);
    host_->tap(XK_Return);
    settle();
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(probe().factoryIndex(), 2);
    EXPECT_STREQ(probe().workingRecord().name, kFactoryPrograms[2].name);

    // The peak menu from a meter, dismissed by Escape.
    host_->moveTo(screenOf(Id::InputMeter, {20, 5}));
    settle();
    host_->click(3);
    settle();
    idleWhileOpen("menu");
    host_->tap(XK_Escape);
    settle();
    EXPECT_FALSE(popupShown());

    // The context menu's "What's This?" opens the control's help topic, which stays up while
    // the host idles, until Escape.
    host_->moveTo(screenOf(Id::ValueDial, {28, 28}));
    settle();
    host_->click(3);
    settle();
    idleWhileOpen("context menu");
    host_->tap(XK_w);
    settle();
    idleWhileOpen("help topic");
    host_->tap(XK_Escape);
    settle();
    EXPECT_FALSE(popupShown());

    // The value box on the decay line: typed while the host idles on.
    now_ += 1000;
    host_->moveTo(screenOf(Id::DecayLine, {20, 7}));
    settle();
    host_->click(1);
    host_->click(1);
    settle();
    idleWhileOpen("value box");
    for (KeySym k : {XK_4, XK_period, XK_2, XK_Return})
        host_->tap(k);
    settle();
    EXPECT_EQ(probe().workingRecord().decayTime, 42);
    XDestroyWindow(d, other);
}

TEST_F(EditorX11Test, MeterTimerRunsFromThePumpedClock)
{
    access_.levels[0] = 1.0f;
    const int reads = access_.levelReads;
    now_ += 56;
    system_->pump();
    EXPECT_EQ(access_.levelReads, reads + 1);
    EXPECT_EQ(probe().controls().inputMeter->channel(0).bar, 121);
}

// A host idles the editor every `period` ms while the user holds a button for a second; what
// the timers drive comes out the same at any idle rate.
struct HeldOutcome {
    std::int32_t preDelayOffset, inputLevel, outputLevel;
    int levelReads;
    bool operator==(const HeldOutcome&) const = default;
};

TEST_F(EditorX11Test, HeldButtonsAndMetersFollowTheClockAtAnyIdleRate)
{
    auto holdFor = [this](int period, std::uint32_t holdMs, int id, Point at, unsigned button) {
        host_->moveTo(screenOf(id, at));
        settle();
        host_->button(button, true);
        settle();
        for (std::uint32_t held = 0; held < holdMs; held += std::uint32_t(period)) {
            now_ += std::uint32_t(period);
            system_->pump();
        }
        host_->button(button, false);
        settle();
        now_ += 1000;
        system_->pump();
    };
    auto run = [&](int period) {
        closeEditor();
        openEditor();
        const int reads = access_.levelReads;
        holdFor(period, 1000, Id::PreDelayUpButton, {18, 9}, 1); // 55 ms auto-repeat
        holdFor(period, 2000, Id::InputDisplay, {14, 6}, 3);     // the read-out's accelerating steps
        holdFor(period, 1000, Id::OutputSlider, {10, 5}, 1);     // the slider paging toward the pointer
        return HeldOutcome{probe().workingRecord().preDelayOffset, probe().workingRecord().inputLevel,
                           probe().workingRecord().outputLevel, access_.levelReads - reads};
    };
    access_.current.inputLevel = -70;
    const HeldOutcome at40 = run(40);
    EXPECT_EQ(at40.preDelayOffset, 10);
    EXPECT_GT(at40.inputLevel, -70);
    EXPECT_LT(at40.outputLevel, 0);
    EXPECT_GT(at40.outputLevel, -70);
    for (int period : {10, 100}) {
        const HeldOutcome o = run(period);
        EXPECT_EQ(o.preDelayOffset, at40.preDelayOffset) << period;
        EXPECT_EQ(o.inputLevel, at40.inputLevel) << period;
        EXPECT_EQ(o.outputLevel, at40.outputLevel) << period;
        EXPECT_EQ(o.levelReads, at40.levelReads) << period; // the meters' 55 ms timer
    }
}

TEST_F(EditorX11Test, AHostThatStallsGetsNoBurstOfTimerSteps)
{
    const int reads = access_.levelReads;
    now_ += 5000;
    system_->pump();
    EXPECT_LE(access_.levelReads - reads, 3); // the steps of the last 150 ms at most
    EXPECT_GE(access_.levelReads - reads, 1);
}

TEST_F(EditorX11Test, HostDestroyingItsWindowLeavesTheEditorInert)
{
    host_->replaceWindow();
    settle();
    EXPECT_EQ(gone_, 1);
    EXPECT_TRUE(editor_->windowGone());
    probe().refreshFromRecord(19, kFactoryPrograms[2]);
    now_ += 500;
    system_->pump();
    closeEditor(); // nothing left to destroy natively, and no X error ends us
}

TEST_F(EditorX11Test, OpensAndClosesManyTimesLeavingNothing)
{
    for (int round = 0; round < 20; ++round) {
        closeEditor();
        host_->sync();
        ASSERT_EQ(host_->children(), 0u) << round;
        openEditor();
        ASSERT_EQ(host_->children(), 1u) << round;
    }
}

// The desktop's Xft.dpi on the server chooses scale 2, and the settings file overrides it; at 2
// the editor fills a host window twice the size with the artwork drawn twice as fine. A
// screenshot is left beside the test binary. On a server of its own, wide enough for the editor.
TEST(EditorX11Scale, XftDpiChoosesScaleTwoAndTheSettingOverridesIt)
{
    XvfbServer server("1280x1024x24");
    ASSERT_FALSE(server.display().empty());
    const std::string previousDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", server.display().c_str(), 1);
    auto host_ = std::make_unique<XTestHost>(Point{0, 0}, Size{100, 100});
    ASSERT_TRUE(host_->ok());
    Display* d = host_->display();
    auto setDpi = [&](const char* resources) {
        if (resources)
            XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(resources), int(std::strlen(resources)));
        else
            XDeleteProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER);
        host_->sync();
    };
    char settings[] = "/tmp/qo-editor-scale-XXXXXX";
    const int fd = mkstemp(settings);
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("QOREVERB_SETTINGS", settings, 1);
    auto chosen = [] {
        auto system = X11WindowSystem::open(); // the resources are read as a connection opens
        return system ? chosenEditorScale(*system) : 0;
    };
    setDpi(nullptr);
    EXPECT_EQ(chosen(), 1);
    setDpi("Xft.antialias:\t1\nXft.dpi:\t120\n");
    EXPECT_EQ(chosen(), 1);
    setDpi("Xft.antialias:\t1\nXft.dpi:\t144\n");
    EXPECT_EQ(chosen(), 2);
    writeSetting(kEditorScaleSetting, 1);
    EXPECT_EQ(chosen(), 1);
    writeSetting(kEditorScaleSetting, 0);
    EXPECT_EQ(chosen(), 2);
    EXPECT_EQ(settingsEditorSize(), (Size{550, 250})); // without a look at the screen
    writeSetting(kEditorScaleSetting, 2);
    EXPECT_EQ(settingsEditorSize(), (Size{1100, 500}));
    writeSetting(kEditorScaleSetting, 0);

    XTestHost big({0, 0}, {1100, 500});
    ASSERT_TRUE(big.ok());
    FakeAccess access;
    std::unique_ptr<EditorView> view = openHostedEditor(reinterpret_cast<void*>(std::uintptr_t(big.window())), &access);
    setDpi(nullptr);
    std::remove(settings);
    unsetenv("QOREVERB_SETTINGS");
    ASSERT_NE(view, nullptr);
    setenv("DISPLAY", previousDisplay.c_str(), 1);
    int width = 0, height = 0;
    view->pixelSize(&width, &height);
    EXPECT_EQ(width, 1100);
    EXPECT_EQ(height, 500);
    for (int i = 0; i < 3; ++i) {
        big.sync();
        view->idle();
    }
    const Image shot = big.image();
    shot.writePng(QO_EDITOR_SCREENSHOT_2X);
    const auto panel = decodeDib(moduleBitmap(105, 2));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->size(), (Size{1100, 500}));
    EXPECT_EQ(shot.pixel(10, 10), panel->pixel(10, 10));
    EXPECT_EQ(shot.pixel(1090, 490), panel->pixel(1090, 490));
    const auto dialFace = decodeDib(moduleBitmap(112, 2));
    ASSERT_NE(dialFace, nullptr);
    EXPECT_EQ(shot.pixel(2 * 468 + 4, 2 * 34 + 56), dialFace->pixel(4, 56));
}

} // namespace
} // namespace qo::test
