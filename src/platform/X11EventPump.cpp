// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The event pump: events to the windows they are for, due timer steps, and repainting what was
// invalidated, its pixels put to the server.
#include "platform/X11WindowSystem.h"

#include "platform/Image.h"
#include "platform/X11ErrorTrap.h"
#include "platform/X11Input.h"
#include "platform/X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef CursorShape // a request class of the protocol, not ours

#include <poll.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

namespace qo {

namespace {

constexpr unsigned kDoubleClickTime = 500;  // ms
constexpr int kDoubleClickDistance = 4;     // pixels either way from the first press
constexpr int kMaxEventsPerPump = 1000;     // a pointer storm cannot hold the host's thread
constexpr std::uint32_t kMaxLateness = 150; // ms a timer step may come late and still be carried out

bool due(std::uint32_t now, std::uint32_t when) { return std::int32_t(now - when) >= 0; }

unsigned long channel(std::uint32_t value8, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    unsigned long max = mask >> shift;
    return ((value8 * max + 127) / 255) << shift;
}

} // namespace

void X11WindowSystem::pump()
{
    X11ErrorTrap trap(display_);
    pumpOnce();
}

// Timer steps that fell due while the host was away come before the events that arrived
// meanwhile (a release ends a hold only after the steps of the time it was held).
void X11WindowSystem::pumpOnce()
{
    fireTimers();
    drain();
    fireTimers();
    closeEndedPopups();
    paintInvalid();
    XFlush(display_);
}

bool X11WindowSystem::waitForEvents(unsigned maxMs)
{
    X11ErrorTrap trap(display_);
    if (XPending(display_) > 0)
        return true;
    std::uint32_t now = clock_();
    long timeout = long(maxMs);
    for (const Timer& t : timers_)
        timeout = std::min<long>(timeout, due(now, t.due) ? 0 : long(std::uint32_t(t.due - now)));
    for (const X11Window* w : windows_)
        if (w->dirty_ && w->showable())
            timeout = 0;
    if (timeout > 0) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, int(timeout));
    }
    if (XPending(display_) > 0)
        return true;
    now = clock_();
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return due(now, t.due); });
}

void X11WindowSystem::drain()
{
    for (int n = 0; n < kMaxEventsPerPump && XPending(display_) > 0; ++n) {
        XEvent event;
        XNextEvent(display_, &event);
        // Only the latest of a run of moves counts.
        while (event.type == MotionNotify && XEventsQueued(display_, QueuedAlready) > 0) {
            XEvent next;
            XPeekEvent(display_, &next);
            if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window)
                break;
            XNextEvent(display_, &event);
        }
        handle(event);
    }
}

void X11WindowSystem::handle(XEvent& e)
{
    switch (e.type) {
    case Expose:
        if (X11Window* w = findNative(e.xexpose.window)) {
            w->dirty_ = true;
            w->erasePending_ = true;
        }
        break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify: handlePointer(e); break;
    case KeyPress:
    case KeyRelease: handleKey(e); break;
    case FocusIn:
    case FocusOut: handleFocus(e); break;
    case MapNotify:
        // A framed modal window can take the keyboard only once it is on the screen.
        if (X11Window* m = modalWindow(); m && m->xid_ == e.xmap.window && !m->popup_)
            XSetInputFocus(display_, m->xid_, RevertToParent, CurrentTime);
        break;
    case DestroyNotify:
        if (X11Window* w = findNative(e.xdestroywindow.window); w && !w->foreign_)
            nativeGone(*w);
        break;
    case ClientMessage:
        if (e.xclient.message_type == wmProtocols_ && ::Atom(e.xclient.data.l[0]) == wmDeleteWindow_)
            if (X11Window* w = findNative(e.xclient.window)) {
                XDestroyWindow(display_, w->xid_);
                nativeGone(*w);
            }
        break;
    default: break;
    }
}

void X11WindowSystem::handlePointer(XEvent& e)
{
    // Button, motion and crossing events share their leading fields.
    const XButtonEvent& b = e.xbutton;
    X11Window* w = findNative(b.window);
    if (!w || w->foreign_)
        return;
    if (e.type != MotionNotify && buttonFlag(b.button) == 0)
        return; // wheel and extra buttons
    const Point root{b.x_root, b.y_root};
    Point point{b.x, b.y};
    X11Window* target = w;
    if (X11Window* c = find(capture_)) {
        target = c;
    } else if (X11Window* m = modalWindow()) {
        bool inside = w->within(*m) && (w != m || Rect{0, 0, m->rect_.width, m->rect_.height}.contains(point));
        if (!inside) {
            if (e.type == ButtonPress) {
                m->dispatch(Message::activate(false));
                return;
            }
            target = m;
        }
    } else if (b.serial < ungrabRequest_ &&
               (b.subwindow != None || !Rect{0, 0, w->rect_.width, w->rect_.height}.contains(point))) {
        // Sent here by the grab of a capture that has ended: a quick user's next press overtook
        // our ungrab. It belongs to the window under the pointer, if that is ours.
        target = windowUnder(root);
        if (!target)
            return;
    }
    if (target != w) {
        Point origin = target->toScreen({0, 0});
        point = {root.x - origin.x, root.y - origin.y};
    }

    std::uint32_t flags = mouseFlagsOf(b.state);
    MessageType type = MessageType::MouseMove;
    if (e.type == ButtonPress) {
        flags |= buttonFlag(b.button);
        bool left = b.button == Button1;
        type = left ? MessageType::LeftDown : MessageType::RightDown;
        const Press& last = lastPress_;
        bool pairs = last.serial == target->serial_ && last.button == b.button &&
            std::uint32_t(b.time - last.time) < kDoubleClickTime &&
            std::abs(root.x - last.root.x) <= kDoubleClickDistance &&
            std::abs(root.y - last.root.y) <= kDoubleClickDistance;
        if (pairs) {
            type = left ? MessageType::LeftDoubleClick : MessageType::RightDoubleClick;
            lastPress_ = {};
        } else {
            lastPress_ = {target->serial_, b.button, b.time, root};
        }
        if (b.button == Button2)
            return;
    } else if (e.type == ButtonRelease) {
        flags &= ~buttonFlag(b.button);
        if (b.button == Button2)
            return;
        type = b.button == Button1 ? MessageType::LeftUp : MessageType::RightUp;
    }
    target->dispatch(Message::mouse(type, point, flags));
}

X11Window* X11WindowSystem::keyTarget(X11Window* eventWindow) const
{
    X11Window* focused = find(focus_);
    if (focused && !focused->alive_)
        focused = nullptr;
    if (X11Window* m = modalWindow())
        return focused && focused->within(*m) ? focused : m;
    return focused ? focused : eventWindow;
}

void X11WindowSystem::handleKey(XEvent& e)
{
    X11Window* w = findNative(e.xkey.window);
    if (!w)
        return;
    char text[8] = {};
    KeySym sym = NoSymbol;
    int length = XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
    X11Window* target = keyTarget(w);
    if (!target)
        return;
    std::uint64_t serial = target->serial_;
    int key = virtualKeyOf(sym);
    bool press = e.type == KeyPress;
    if (key != 0)
        target->dispatch(press ? Message::keyDown(key) : Message::keyUp(key));
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (press && length == 1 && c >= 0x20 && c != 0x7F)
        if (X11Window* t = find(serial))
            t->dispatch(Message::character(c));
}

void X11WindowSystem::handleFocus(XEvent& e)
{
    const XFocusChangeEvent& f = e.xfocus;
    if (f.serial < focusRequest_ || (f.mode != NotifyNormal && f.mode != NotifyWhileGrabbed))
        return; // caused by our own change, or by a grab
    if (f.detail != NotifyAncestor && f.detail != NotifyNonlinear && f.detail != NotifyInferior)
        return;
    X11Window* w = findNative(f.window);
    if (!w || w->foreign_)
        return;
    if (e.type == FocusIn && focus_ != w->serial_) {
        unsigned long request = focusRequest_;
        setFocus(w);
        focusRequest_ = request; // X already has it there
    } else if (e.type == FocusOut && focus_ == w->serial_ && f.detail != NotifyInferior) {
        setFocus(nullptr);
    }
}

// Every step that fell due since the last pump is carried out, in time order, so that what
// timers drive follows the clock whatever the host's idle rate; steps more than kMaxLateness
// behind are dropped, so that a host that stalled gets no burst.
void X11WindowSystem::fireTimers()
{
    const std::uint32_t now = clock_();
    for (Timer& t : timers_)
        if (due(now, t.due) && std::uint32_t(now - t.due) > kMaxLateness)
            t.due = now - kMaxLateness;
    for (;;) {
        Timer* next = nullptr;
        for (Timer& t : timers_)
            if (due(now, t.due) && (!next || std::int32_t(t.due - next->due) < 0))
                next = &t;
        if (!next)
            return;
        const std::uint64_t serial = next->serial;
        const int id = next->id;
        next->due += next->interval;
        if (X11Window* w = find(serial))
            w->dispatch(Message::timer(id));
    }
}

void X11WindowSystem::paintInvalid()
{
    std::vector<std::uint64_t> dirty;
    for (const X11Window* w : windows_)
        if (w->dirty_ && w->showable())
            dirty.push_back(w->serial_);
    for (std::uint64_t serial : dirty) {
        X11Window* w = find(serial);
        if (!w || w->backing_.empty())
            continue;
        w->dirty_ = false;
        if (w->erasePending_) {
            w->erasePending_ = false;
            w->dispatch(Message::paint(MessageType::DrawBackground, w->backing_));
        }
        if ((w = find(serial)))
            w->dispatch(Message::paint(MessageType::Paint, w->backing_));
        if ((w = find(serial)) && w->alive_)
            putImage(*w);
    }
}

void* X11WindowSystem::gcFor(X11Window& window)
{
    for (const DepthGc& g : gcs_)
        if (g.depth == window.format_.depth)
            return g.gc;
    GC gc = XCreateGC(display_, window.xid_, 0, nullptr);
    gcs_.push_back({window.format_.depth, gc});
    return gc;
}

void X11WindowSystem::putImage(X11Window& window)
{
    Image& pixels = window.backing_;
    const int width = pixels.width(), height = pixels.height();
    const int stride = height > 1 ? int(pixels.row(1) - pixels.row(0)) : width;
    const std::uint32_t* first = pixels.row(0);
    XImage* image = XCreateImage(display_, window.format_.visual, unsigned(window.format_.depth), ZPixmap, 0, nullptr,
                                 unsigned(width), unsigned(height), 32, 0);
    if (!image)
        return;
    const Visual* v = window.format_.visual;
    bool direct =
        image->bits_per_pixel == 32 && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    std::vector<char> converted;
    if (direct) {
        image->data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(first));
        image->bytes_per_line = stride * 4;
        image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    } else {
        converted.resize(std::size_t(image->bytes_per_line) * std::size_t(height));
        image->data = converted.data();
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = pixels.row(y);
            for (int x = 0; x < width; ++x) {
                std::uint32_t p = row[x];
                XPutPixel(image, x, y,
                          channel((p >> 16) & 0xFF, v->red_mask) | channel((p >> 8) & 0xFF, v->green_mask) |
                              channel(p & 0xFF, v->blue_mask));
            }
        }
    }
    XPutImage(display_, window.xid_, static_cast<GC>(gcFor(window)), image, 0, 0, 0, 0, unsigned(width),
              unsigned(height));
    image->data = nullptr; // the pixels belong to the backing store or to `converted`
    XDestroyImage(image);
}

unsigned X11WindowSystem::doubleClickTime() const { return kDoubleClickTime; }

} // namespace qo
