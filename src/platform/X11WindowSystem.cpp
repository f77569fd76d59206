// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11WindowSystem.h"

#include "platform/Image.h"
#include "platform/X11ErrorTrap.h"
#include "platform/X11HelpPopup.h"
#include "platform/X11Input.h"
#include "platform/X11PopupMenu.h"
#include "platform/X11WarningBox.h"
#include "platform/X11Window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#undef CursorShape // a request class of the protocol, not ours

#include <poll.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace qo {

namespace {

constexpr unsigned kDoubleClickTime = 500;  // ms
constexpr int kDoubleClickDistance = 4;     // pixels either way from the first press
constexpr int kMaxEventsPerPump = 1000;     // a pointer storm cannot hold the host's thread
constexpr std::uint32_t kMaxLateness = 150; // ms a timer step may come late and still be carried out
constexpr long kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr long kWindowEvents = ExposureMask | kPointerEvents | KeyPressMask | KeyReleaseMask | FocusChangeMask |
    StructureNotifyMask | OwnerGrabButtonMask;

std::uint32_t monotonicMs()
{
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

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

// ---- X11WindowSystem: connection and windows ----

std::unique_ptr<X11WindowSystem> X11WindowSystem::open(const char* displayName, Clock clock)
{
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return nullptr;
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(display, std::move(clock)));
}

X11WindowSystem::X11WindowSystem(Display* display, Clock clock)
    : display_(display), screen_(DefaultScreen(display)), root_(RootWindow(display, DefaultScreen(display))),
      clock_(clock ? std::move(clock) : Clock(monotonicMs))
{
    X11ErrorTrap::adopt(display_);
    X11ErrorTrap trap(display_);
    wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    wmDeleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported); // held keys repeat presses only
    clip_ = {0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
}

X11WindowSystem::~X11WindowSystem()
{
    {
        X11ErrorTrap trap(display_);
        std::vector<Popup>().swap(popups_); // unanswered: their owners are going too
        // Windows the caller still holds become inert shells.
        for (X11Window* w : std::vector<X11Window*>(windows_))
            if (X11Window* live = find(w->serial_); live && live->alive_ && !live->foreign_) {
                XDestroyWindow(display_, live->xid_);
                nativeGone(*live);
            }
        for (X11Window* w : windows_)
            w->system_ = nullptr;
        windows_.clear();
        for (unsigned long cursor : cursors_)
            if (cursor)
                XFreeCursor(display_, cursor);
        for (const DepthGc& g : gcs_)
            XFreeGC(display_, static_cast<GC>(g.gc));
        XSync(display_, False);
    }
    X11ErrorTrap::release(display_);
    XCloseDisplay(display_);
}

std::unique_ptr<Window> X11WindowSystem::adoptForeign(unsigned long xid)
{
    X11ErrorTrap trap(display_);
    XWindowAttributes attributes;
    if (xid == 0 || !XGetWindowAttributes(display_, xid, &attributes) || trap.failed())
        return nullptr;
    WindowSpec want;
    want.rect = {attributes.x, attributes.y, attributes.width, attributes.height};
    want.text = "host";
    return std::unique_ptr<Window>(new X11Window(*this, want, xid, true, {attributes.visual, attributes.depth}));
}

std::unique_ptr<Window> X11WindowSystem::createWindow(const WindowSpec& want)
{
    X11ErrorTrap trap(display_);
    X11Window* parent = want.parent ? &x11(*want.parent) : nullptr;
    if (parent && !parent->alive_)
        return nullptr;
    unsigned long parentXid = parent ? parent->xid_ : root_;
    XWindowAttributes pa;
    PixelFormat format{DefaultVisual(display_, screen_), DefaultDepth(display_, screen_)};
    if (parent && XGetWindowAttributes(display_, parentXid, &pa))
        format = {pa.visual, pa.depth};

    XSetWindowAttributes a{};
    a.background_pixmap = None; // we paint every pixel: no flash of a background
    a.event_mask = kWindowEvents;
    a.cursor = cursorFor(cursorShape_);
    a.override_redirect = want.popup && !parent;
    a.save_under = a.override_redirect;
    unsigned long mask = CWBackPixmap | CWEventMask | CWCursor | CWOverrideRedirect | CWSaveUnder;
    const Rect& r = want.rect;
    unsigned long xid =
        XCreateWindow(display_, parentXid, r.x, r.y, unsigned(std::max(r.width, 1)), unsigned(std::max(r.height, 1)), 0,
                      CopyFromParent, InputOutput, CopyFromParent, mask, &a);
    if (!xid)
        return nullptr;
    if (!parent && !want.popup) {
        XStoreName(display_, xid, want.text.c_str());
        ::Atom protocols[] = {wmDeleteWindow_};
        XSetWMProtocols(display_, xid, protocols, 1);
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PPosition | PSize | PMinSize | PMaxSize;
        hints->x = r.x;
        hints->y = r.y;
        hints->width = hints->min_width = hints->max_width = std::max(r.width, 1);
        hints->height = hints->min_height = hints->max_height = std::max(r.height, 1);
        XSetWMNormalHints(display_, xid, hints);
        XFree(hints);
    }
    // The first child stays on top, as the first in the sibling order.
    if (parent && !parent->foreign_)
        XLowerWindow(display_, xid);

    auto window = std::unique_ptr<X11Window>(new X11Window(*this, want, xid, false, format));
    std::uint64_t serial = window->serial_;
    window->dispatch(Message::of(MessageType::Create));
    if (X11Window* w = find(serial); w && w->visible_ && w->alive_)
        XMapWindow(display_, xid);
    window->dirty_ = true;
    window->erasePending_ = true;
    XFlush(display_);
    return window;
}

X11Window* X11WindowSystem::findNative(unsigned long xid) const
{
    for (X11Window* w : windows_)
        if (w->xid_ == xid && w->alive_)
            return w;
    return nullptr;
}

X11Window* X11WindowSystem::find(std::uint64_t serial) const
{
    if (serial == 0)
        return nullptr;
    for (X11Window* w : windows_)
        if (w->serial_ == serial)
            return w;
    return nullptr;
}

// Ours among the windows the server has under a point of the screen, the deepest one.
X11Window* X11WindowSystem::windowUnder(Point root) const
{
    ::Window at = root_, child = None;
    int x = 0, y = 0;
    while (XTranslateCoordinates(display_, root_, at, root.x, root.y, &x, &y, &child) && child != None)
        at = child;
    X11Window* w = findNative(at);
    return w && !w->foreign_ ? w : nullptr;
}

void X11WindowSystem::forget(X11Window* window)
{
    std::uint64_t serial = window->serial_;
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.serial == serial; }),
                  timers_.end());
    if (focus_ == serial)
        focus_ = 0;
    if (capture_ == serial) {
        capture_ = 0;
        applyGrabs();
    }
    if (lastPress_.serial == serial)
        lastPress_.serial = 0;
    const auto unlooped = [&](const ModalLoop& l) { return l.serial == serial && !l.looping; };
    if (std::any_of(modal_.begin(), modal_.end(), unlooped)) {
        modal_.erase(std::remove_if(modal_.begin(), modal_.end(), unlooped), modal_.end());
        applyGrabs();
    }
    // Popups of this window go with it, unanswered; their windows are deleted after the loop.
    std::vector<Popup> orphans;
    for (auto it = popups_.begin(); it != popups_.end();)
        if (it->owner == serial) {
            orphans.push_back(std::move(*it));
            it = popups_.erase(it);
        } else {
            ++it;
        }
}

// The native window of `top` and of everything below it is gone: each handler gets Destroy,
// parents first, and is detached; the objects stay as shells for their owners to delete.
void X11WindowSystem::nativeGone(X11Window& top)
{
    std::vector<std::uint64_t> serials;
    std::vector<X11Window*> stack{&top};
    while (!stack.empty()) {
        X11Window* w = stack.back();
        stack.pop_back();
        serials.push_back(w->serial_);
        w->alive_ = false;
        for (auto it = w->children_.rbegin(); it != w->children_.rend(); ++it)
            stack.push_back(static_cast<X11Window*>(*it));
    }
    for (std::uint64_t serial : serials) {
        X11Window* w = find(serial);
        if (!w || !w->handler_)
            continue;
        w->dispatch(Message::of(MessageType::Destroy));
        if ((w = find(serial)))
            w->detach();
    }
    for (std::uint64_t serial : serials) {
        if (focus_ == serial)
            focus_ = 0;
        if (capture_ == serial)
            capture_ = 0;
    }
}

unsigned long X11WindowSystem::nativeId(const Window& window) { return static_cast<const X11Window&>(window).xid_; }

// ---- event pump ----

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

// ---- focus, capture, cursor ----

void X11WindowSystem::setFocus(Window* window)
{
    X11ErrorTrap trap(display_);
    X11Window* next = window ? &x11(*window) : nullptr;
    std::uint64_t nextSerial = next ? next->serial_ : 0;
    if (nextSerial == focus_)
        return;
    X11Window* old = find(focus_);
    std::uint64_t oldSerial = focus_;
    focus_ = nextSerial;
    if (next && next->alive_ && !next->foreign_) {
        focusRequest_ = NextRequest(display_);
        XSetInputFocus(display_, next->xid_, RevertToParent, CurrentTime);
    }
    if (old)
        old->dispatch(Message::withWindow(MessageType::KillFocus, find(nextSerial)));
    if (X11Window* n = find(nextSerial))
        n->dispatch(Message::withWindow(MessageType::SetFocus, find(oldSerial)));
}

Window* X11WindowSystem::focus() const { return find(focus_); }

void X11WindowSystem::setCapture(Window& window)
{
    X11ErrorTrap trap(display_);
    capture_ = x11(window).serial_;
    applyGrabs();
}

void X11WindowSystem::releaseCapture()
{
    X11ErrorTrap trap(display_);
    capture_ = 0;
    applyGrabs();
}

Window* X11WindowSystem::capture() const { return find(capture_); }

X11Window* X11WindowSystem::modalWindow() const { return modal_.empty() ? nullptr : find(modal_.back().serial); }

// The pointer grab follows the capture, else the innermost modal popup; the keyboard grab the
// innermost modal popup.
void X11WindowSystem::applyGrabs()
{
    X11Window* capture = find(capture_);
    X11Window* modal = modalWindow();
    X11Window* popup = modal && modal->popup_ ? modal : nullptr;
    unsigned long cursor = cursorFor(cursorShape_);
    if (capture && capture->alive_) {
        XGrabPointer(display_, capture->xid_, False, unsigned(kPointerEvents), GrabModeAsync, GrabModeAsync, None,
                     cursor, CurrentTime);
    } else if (popup && popup->alive_) {
        XGrabPointer(display_, popup->xid_, True, unsigned(kPointerEvents), GrabModeAsync, GrabModeAsync, None, cursor,
                     CurrentTime);
    } else {
        ungrabRequest_ = NextRequest(display_);
        XUngrabPointer(display_, CurrentTime);
    }
    if (popup && popup->alive_)
        XGrabKeyboard(display_, popup->xid_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    else
        XUngrabKeyboard(display_, CurrentTime);
    XFlush(display_);
}

unsigned long X11WindowSystem::cursorFor(CursorShape shape)
{
    unsigned long& cursor = cursors_[int(shape)];
    if (cursor)
        return cursor;
    switch (shape) {
    case CursorShape::Arrow: cursor = XCreateFontCursor(display_, XC_left_ptr); break;
    case CursorShape::SizeVertical: cursor = XCreateFontCursor(display_, XC_sb_v_double_arrow); break;
    case CursorShape::Hidden: {
        static const char empty[1] = {0};
        Pixmap blank = XCreateBitmapFromData(display_, root_, empty, 1, 1);
        XColor black{};
        cursor = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
        XFreePixmap(display_, blank);
        break;
    }
    }
    return cursor;
}

void X11WindowSystem::applyCursor()
{
    unsigned long cursor = cursorFor(cursorShape_);
    for (const X11Window* w : windows_)
        if (w->alive_ && !w->foreign_)
            XDefineCursor(display_, w->xid_, cursor);
    if (find(capture_) || (modalWindow() && modalWindow()->popup_))
        XChangeActivePointerGrab(display_, unsigned(kPointerEvents), cursor, CurrentTime);
    XFlush(display_);
}

CursorShape X11WindowSystem::setCursor(CursorShape shape)
{
    X11ErrorTrap trap(display_);
    CursorShape previous = std::exchange(cursorShape_, shape);
    if (shape != previous)
        applyCursor();
    return previous;
}

Point X11WindowSystem::cursorPos() const
{
    X11ErrorTrap trap(display_);
    ::Window rootReturn, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned mask;
    XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

void X11WindowSystem::setCursorPos(Point screen)
{
    X11ErrorTrap trap(display_);
    XWarpPointer(display_, None, root_, 0, 0, 0, 0, screen.x, screen.y);
    XFlush(display_);
}

bool X11WindowSystem::keyDown(int virtualKey) const
{
    X11ErrorTrap trap(display_);
    char keys[32];
    XQueryKeymap(display_, keys);
    for (KeySym sym : keySymsOf(virtualKey)) {
        KeyCode code = XKeysymToKeycode(display_, sym);
        if (code && (keys[code / 8] & (1 << (code % 8))))
            return true;
    }
    return false;
}

unsigned X11WindowSystem::doubleClickTime() const { return kDoubleClickTime; }

Size X11WindowSystem::screenSize() const { return {DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)}; }

int X11WindowSystem::menuItemHeight() const { return X11PopupMenu::kItemHeight * scale_; }

double X11WindowSystem::resourceDpi() const
{
    X11ErrorTrap trap(display_);
    const char* resources = XResourceManagerString(display_);
    if (!resources)
        return 0;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    double dpi = 0;
    char* type = nullptr;
    XrmValue value{};
    if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi = std::strtod(value.addr, nullptr);
    if (db)
        XrmDestroyDatabase(db);
    return dpi > 0 ? dpi : 0;
}

// ---- modal loops and the popups of the system ----

bool X11WindowSystem::modalActive(std::uint64_t serial) const
{
    const X11Window* w = find(serial);
    return w && w->alive_ &&
        std::any_of(modal_.begin(), modal_.end(), [&](const ModalLoop& l) { return l.serial == serial && !l.ended; });
}

void X11WindowSystem::beginModal(Window& window)
{
    X11ErrorTrap trap(display_);
    X11Window& m = x11(window);
    const std::uint64_t serial = m.serial_;
    modal_.push_back({serial, m.popup_, false, false});
    applyGrabs();
    m.dispatch(Message::activate(true));
    // The hook acts once the window is on the screen, painted and (framed) focused.
    if (modalHook_ && modalActive(serial)) {
        XSync(display_, False);
        pumpOnce();
        if (X11Window* w = find(serial); w && modalActive(serial))
            modalHook_(*w);
    }
}

void X11WindowSystem::runModal(Window& window)
{
    X11ErrorTrap trap(display_);
    const std::uint64_t serial = x11(window).serial_;
    beginModal(window);
    for (ModalLoop& l : modal_)
        if (l.serial == serial)
            l.looping = true;
    while (modalActive(serial)) {
        waitForEvents(50);
        pumpOnce();
    }
    modal_.erase(std::remove_if(modal_.begin(), modal_.end(), [&](const ModalLoop& l) { return l.serial == serial; }),
                 modal_.end());
    applyGrabs();
}

void X11WindowSystem::endModal(Window& window)
{
    const std::uint64_t serial = x11(window).serial_;
    bool released = false;
    for (auto it = modal_.begin(); it != modal_.end();)
        if (it->serial != serial) {
            ++it;
        } else if (it->looping) {
            (it++)->ended = true;
        } else {
            it = modal_.erase(it);
            released = true;
        }
    if (released) {
        X11ErrorTrap trap(display_);
        applyGrabs();
    }
}

void X11WindowSystem::openPopup(Popup popup, Rect screenRect, const char* text)
{
    WindowSpec want;
    want.rect = screenRect;
    want.text = text;
    want.handler = popup.handler;
    want.popup = true;
    popup.window = createWindow(want);
    if (!popup.window) {
        if (popup.closed)
            popup.closed();
        return;
    }
    Window& window = *popup.window;
    popups_.push_back(std::move(popup));
    beginModal(window);
}

// Popups whose modal input ended are deleted and answer, outside any handler of theirs; an
// answer may open the next popup.
void X11WindowSystem::closeEndedPopups()
{
    std::vector<Popup> ended;
    for (auto it = popups_.begin(); it != popups_.end();)
        if (!modalActive(x11(*it->window).serial_)) {
            ended.push_back(std::move(*it));
            it = popups_.erase(it);
        } else {
            ++it;
        }
    for (Popup& p : ended) {
        p.window.reset();
        if (p.closed)
            p.closed();
    }
}

void X11WindowSystem::closeHelp()
{
    std::vector<Popup> help;
    for (auto it = popups_.begin(); it != popups_.end();)
        if (it->help) {
            help.push_back(std::move(*it));
            it = popups_.erase(it);
        } else {
            ++it;
        }
}

unsigned long X11WindowSystem::topLevelOf(Window* window) const
{
    X11Window* w = window ? &x11(*window) : nullptr;
    if (!w || !w->alive_)
        return 0;
    unsigned long xid = w->xid_;
    for (;;) {
        ::Window rootReturn, parent;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, xid, &rootReturn, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == rootReturn || parent == 0)
            return xid;
        xid = parent;
    }
}

Rect X11WindowSystem::placeInScreen(Rect r) const
{
    Size s = screenSize();
    r.x = std::max(0, std::min(r.x, s.width - r.width));
    r.y = std::max(0, std::min(r.y, s.height - r.height));
    return r;
}

void X11WindowSystem::runPopup(WindowHandler& handler, Rect screenRect, const char* text, bool popup,
                               unsigned long transientFor)
{
    WindowSpec want;
    want.rect = screenRect;
    want.text = text;
    want.handler = &handler;
    want.popup = popup;
    std::unique_ptr<Window> window = createWindow(want);
    if (!window)
        return;
    if (transientFor)
        XSetTransientForHint(display_, nativeId(*window), transientFor);
    runModal(*window);
}

void X11WindowSystem::showWarning(Window* owner, const char* text, const char* caption)
{
    X11ErrorTrap trap(display_);
    X11WarningBox box(text ? text : "");
    Size size = box.size();
    Size screen = screenSize();
    Rect area{0, 0, screen.width, screen.height};
    if (owner) {
        Point origin = owner->toScreen({0, 0});
        area = {origin.x, origin.y, owner->rect().width, owner->rect().height};
    }
    Rect r = placeInScreen(
        {area.x + (area.width - size.width) / 2, area.y + (area.height - size.height) / 2, size.width, size.height});
    std::uint64_t previousFocus = focus_;
    runPopup(box, r, caption ? caption : "", false, topLevelOf(owner));
    if (X11Window* f = find(previousFocus))
        setFocus(f);
}

void X11WindowSystem::popupMenu(const Menu& menu, Window& owner, Point screen, std::function<void(int)> chosen)
{
    X11ErrorTrap trap(display_);
    if (menu.itemCount() == 0) {
        chosen(0);
        return;
    }
    auto handler = std::make_shared<X11PopupMenu>(menu, scale_);
    X11PopupMenu& popup = *handler;
    Size size = popup.size();
    Size s = screenSize();
    // Open beside the point, on the side where the menu fits.
    int x = screen.x + size.width <= s.width ? screen.x : screen.x - size.width;
    int y = screen.y + size.height <= s.height ? screen.y : screen.y - size.height;
    openPopup({handler, handler.get(), nullptr, x11(owner).serial_, false,
               [&popup, chosen = std::move(chosen)] { chosen(popup.result()); }},
              placeInScreen({x, y, size.width, size.height}), "menu");
}

void X11WindowSystem::showHelp(const HelpRequest& request)
{
    X11ErrorTrap trap(display_);
    closeHelp(); // one topic at a time
    if (request.command == HelpRequest::Command::Quit || request.topic.empty())
        return;
    auto handler = std::make_shared<X11HelpPopup>(request.topic, scale_);
    Size size = handler->size();
    Rect r{};
    if (request.command == HelpRequest::Command::Popup || !request.window) {
        Point p = cursorPos();
        r = {p.x - size.width / 2, p.y + 8, size.width, size.height};
    } else {
        Point origin = request.window->toScreen({0, 0});
        Rect owner = request.window->rect();
        r = {origin.x + (owner.width - size.width) / 2, origin.y + (owner.height - size.height) / 2, size.width,
             size.height};
    }
    const std::uint64_t owner = request.window ? x11(*request.window).serial_ : 0;
    openPopup({handler, handler.get(), nullptr, owner, true, {}}, placeInScreen(r), "help");
}

} // namespace qo
