// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The host's side of a test under X: a connection of the test's own and a mapped window in it,
// the parent the code under test draws into. It reads back what reached that window and sends
// input through XTest; every call has reached the server when it returns. Beside it, a suite
// whose tests share one virtual server. Include it after the project's headers: Xlib's macros
// would clash with their names.
#pragma once

#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <cstdlib>

namespace qo::test {

class XTestHost {
public:
    // On the display named, or the one in DISPLAY; ok() tells whether it connected.
    XTestHost(Point origin, Size size, const char* displayName = nullptr)
        : display_(XOpenDisplay(displayName)), origin_(origin), size_(size)
    {
        if (display_)
            window_ = makeWindow();
    }
    ~XTestHost()
    {
        if (display_) {
            XDestroyWindow(display_, window_);
            XCloseDisplay(display_);
        }
    }
    XTestHost(const XTestHost&) = delete;
    XTestHost& operator=(const XTestHost&) = delete;

    bool ok() const { return display_ != nullptr; }
    Display* display() const { return display_; }
    ::Window window() const { return window_; }
    Point toScreen(Point inWindow) const { return {origin_.x + inWindow.x, origin_.y + inWindow.y}; }

    // The host destroys its window under whatever lives in it, and makes its next one in its place.
    void replaceWindow()
    {
        XDestroyWindow(display_, window_);
        window_ = makeWindow();
    }

    void sync() { XSync(display_, False); }

    // Lets the server pass what the host sent to our connection, and pumps it `pumps` times.
    // Our connection is synced after each pump, or a read of the host's pixels could overtake
    // our last drawing.
    template <class System> void settle(System& ours, int pumps = 1)
    {
        sync();
        for (int i = 0; i < pumps; ++i) {
            XSync(ours.display(), False);
            ours.pump();
            XSync(ours.display(), False);
        }
    }

    Image image() const
    {
        Image image(size_.width, size_.height);
        XImage* x =
            XGetImage(display_, window_, 0, 0, unsigned(size_.width), unsigned(size_.height), AllPlanes, ZPixmap);
        if (!x)
            return image;
        for (int y = 0; y < size_.height; ++y)
            for (int i = 0; i < size_.width; ++i)
                image.setPixel(i, y, std::uint32_t(XGetPixel(x, i, y)) & 0xFFFFFF);
        XDestroyImage(x);
        return image;
    }
    std::uint32_t pixel(Point p) const
    {
        XImage* x = XGetImage(display_, window_, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        const std::uint32_t value = x ? std::uint32_t(XGetPixel(x, 0, 0)) & 0xFFFFFF : 0;
        if (x)
            XDestroyImage(x);
        return value;
    }
    // Where the popup on top is on the screen: the topmost shown override-redirect window of the
    // screen, as menus, help topics and dialogs are; an empty rectangle when none is shown.
    Rect shownPopup() const
    {
        const ::Window root = DefaultRootWindow(display_);
        ::Window rootReturn, parentReturn, *list = nullptr;
        unsigned count = 0;
        XQueryTree(display_, root, &rootReturn, &parentReturn, &list, &count);
        Rect shown{};
        for (unsigned i = count; i-- > 0 && shown.width == 0;) {
            XWindowAttributes a;
            ::Window child;
            int x = 0, y = 0;
            if (XGetWindowAttributes(display_, list[i], &a) && a.map_state == IsViewable && a.override_redirect &&
                XTranslateCoordinates(display_, list[i], root, 0, 0, &x, &y, &child))
                shown = {x, y, a.width, a.height};
        }
        if (list)
            XFree(list);
        return shown;
    }
    unsigned children() const
    {
        ::Window rootReturn, parentReturn, *list = nullptr;
        unsigned count = 0;
        XQueryTree(display_, window_, &rootReturn, &parentReturn, &list, &count);
        if (list)
            XFree(list);
        return count;
    }

    void moveTo(Point screen)
    {
        XTestFakeMotionEvent(display_, -1, screen.x, screen.y, 0);
        sync();
    }
    // The server holds the event back by delayMs.
    void button(unsigned b, bool down, unsigned long delayMs = 0)
    {
        XTestFakeButtonEvent(display_, b, down ? True : False, delayMs);
        sync();
    }
    void click(unsigned b, unsigned long delayMs = 0)
    {
        button(b, true, delayMs);
        button(b, false);
    }
    void key(KeySym sym, bool press)
    {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), press ? True : False, 0);
        sync();
    }
    void tap(KeySym sym)
    {
        key(sym, true);
        key(sym, false);
    }

    // A left click and a left drag at screen points, with `idle` (the test's pump) after each step.
    template <class Idle> void clickAt(Point screen, Idle idle)
    {
        moveTo(screen);
        idle();
        button(1, true);
        idle();
        button(1, false);
        idle();
    }
    template <class Idle> void drag(Point from, Point to, Idle idle)
    {
        moveTo(from);
        idle();
        button(1, true);
        idle();
        moveTo(to);
        idle();
        button(1, false);
        idle();
    }

private:
    ::Window makeWindow()
    {
        ::Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), origin_.x, origin_.y,
                                         unsigned(size_.width), unsigned(size_.height), 0, 0, kBackground);
        XMapWindow(display_, w);
        XSync(display_, False);
        return w;
    }

    static constexpr unsigned long kBackground = 0x202020;

    Display* display_;
    ::Window window_ = 0;
    Point origin_;
    Size size_;
};

// A suite with one virtual server for all its tests, named in DISPLAY for the code under test.
class XvfbSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = new XvfbServer;
        setenv("DISPLAY", server_->display().c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    static bool serverStarted() { return !server_->display().empty(); }

private:
    inline static XvfbServer* server_ = nullptr;
};

} // namespace qo::test
