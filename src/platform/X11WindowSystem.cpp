// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The connection and the windows: opening and closing, making, adopting, finding and losing them,
// and what the display tells of itself.
#include "platform/X11WindowSystem.h"

#include "platform/X11ErrorTrap.h"
#include "platform/X11EventMasks.h"
#include "platform/X11PopupMenu.h"
#include "platform/X11Window.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#undef CursorShape // a request class of the protocol, not ours

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qo {

namespace {

// Gives milliseconds in 32 bits, so the count wraps about every 49.7 days. Elapsed time must be
// taken as an unsigned difference: from 4294967290 to 4 is 10 ms, though the later value is
// smaller.
std::uint32_t monotonicMs()
{
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

std::unique_ptr<X11WindowSystem> X11WindowSystem::open(const char* displayName, Clock clock)
{
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it. From here the system owns
    // the connection and closes it in its destructor.
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(display, std::move(clock)));
}

// An empty clock is replaced by monotonicMs here, so now() can call clock_ without testing it.
X11WindowSystem::X11WindowSystem(Display* display, Clock clock)
    : display_(display), screen_(DefaultScreen(display)), root_(RootWindow(display, DefaultScreen(display))),
      clock_(clock ? std::move(clock) : Clock(monotonicMs))
{
    // The connection is adopted before the first trap and released only after the last one has
    // ended, just before it is closed.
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
        // The inner block ends this trap before release() and XCloseDisplay(), which must come
        // after it.
        X11ErrorTrap trap(display_);
        // The swap empties popups_ before any popup is destroyed, so code reached from their
        // destructors finds an empty list, not one half torn down.
        std::vector<Popup>().swap(popups_); // unanswered: their owners are going too
        // Windows the caller still holds become inert shells.
        for (X11Window* w : std::vector<X11Window*>(windows_))
            if (X11Window* live = find(w->serial_); live && live->alive_ && !live->foreign_) {
                // The server destroys the subwindows along with the window, and nativeGone()
                // clears alive_ for the whole subtree, so the loop skips those children when it
                // reaches them. Foreign windows belong to another client and are left alone.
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
        // Waits until the server has handled the requests above, so that their errors arrive while
        // the trap still stands.
        XSync(display_, False);
    }
    X11ErrorTrap::release(display_);
    XCloseDisplay(display_);
}

std::unique_ptr<Window> X11WindowSystem::adoptForeign(unsigned long xid)
{
    X11ErrorTrap trap(display_);
    XWindowAttributes attributes;
    // An xid of 0 is turned down without asking the server; for other ids, a failed query or a
    // trapped error means there is no window to adopt.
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
    // XCreateWindow below copies depth and visual from the parent, so the format recorded for
    // painting must be the parent's too. A host window may differ from the screen's default; the
    // root window has the default.
    PixelFormat format{DefaultVisual(display_, screen_), DefaultDepth(display_, screen_)};
    if (parent && XGetWindowAttributes(display_, parentXid, &pa))
        format = {pa.visual, pa.depth};

    XSetWindowAttributes a{};
    a.background_pixmap = None; // we paint every pixel: no flash of a background
    a.event_mask = kWindowEvents;
    a.cursor = cursorFor(cursorShape_);
    // Only a popup without a parent bypasses the window manager; a popup with a parent is made as
    // an ordinary child.
    a.override_redirect = want.popup && !parent;
    a.save_under = a.override_redirect;
    unsigned long mask = CWBackPixmap | CWEventMask | CWCursor | CWOverrideRedirect | CWSaveUnder;
    const Rect& r = want.rect;
    // X refuses a width or height of 0, so each is raised to at least 1: a 0 x 20 request makes a
    // 1 x 20 native window, while `want` keeps its 0.
    unsigned long xid =
        XCreateWindow(display_, parentXid, r.x, r.y, unsigned(std::max(r.width, 1)), unsigned(std::max(r.height, 1)), 0,
                      CopyFromParent, InputOutput, CopyFromParent, mask, &a);
    if (!xid)
        return nullptr;
    if (!parent && !want.popup) {
        XStoreName(display_, xid, want.text.c_str());
        ::Atom protocols[] = {wmDeleteWindow_};
        // With this protocol set, the window manager's close button sends a message instead of
        // cutting the connection.
        XSetWMProtocols(display_, xid, protocols, 1);
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PPosition | PSize | PMinSize | PMaxSize;
        hints->x = r.x;
        hints->y = r.y;
        // Equal minimum and maximum sizes ask the window manager not to let the user resize the
        // window.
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
    // The Create handler has run by now and may have hidden the window or lost its native one, so
    // both flags are read afresh before mapping.
    if (X11Window* w = find(serial); w && w->visible_ && w->alive_)
        XMapWindow(display_, xid);
    window->dirty_ = true;
    window->erasePending_ = true;
    XFlush(display_);
    return window;
}

// The alive_ test keeps a shell from answering for the id its lost native window had.
X11Window* X11WindowSystem::findNative(unsigned long xid) const
{
    for (X11Window* w : windows_)
        if (w->xid_ == xid && w->alive_)
            return w;
    return nullptr;
}

// Serials, unlike pointers, can be kept across handler calls: once a window is forgotten, its
// serial finds nothing. Shells are still found, so callers that need the native window must test
// alive_ as well.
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
    // Each round asks which child of `at` holds the point and steps into it, until there is none.
    // If the deepest window is not one of ours the result is null, even when an ancestor is ours.
    while (XTranslateCoordinates(display_, root_, at, root.x, root.y, &x, &y, &child) && child != None)
        at = child;
    X11Window* w = findNative(at);
    return w && !w->foreign_ ? w : nullptr;
}

// Removes what the system keeps under this window's serial, so that no timer, focus, capture or
// pending double click refers to it afterwards.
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
    // A looping entry is left in place, because runModal() is still running for it and removes it
    // itself.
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
    // Serials are gathered and alive_ cleared for the whole subtree before any handler runs, since
    // a handler may delete windows and no pointer can be trusted across the calls.
    std::vector<std::uint64_t> serials;
    std::vector<X11Window*> stack{&top};
    while (!stack.empty()) {
        X11Window* w = stack.back();
        stack.pop_back();
        serials.push_back(w->serial_);
        w->alive_ = false;
        // Pushed in reverse so that they pop in sibling order: with children A and B, the order is
        // top, A, everything below A, then B.
        for (auto it = w->children_.rbegin(); it != w->children_.rend(); ++it)
            stack.push_back(static_cast<X11Window*>(*it));
    }
    for (std::uint64_t serial : serials) {
        X11Window* w = find(serial);
        if (!w || !w->handler_)
            continue;
        w->dispatch(Message::of(MessageType::Destroy));
        // Looked up again because the Destroy handler may have deleted the object.
        if ((w = find(serial)))
            w->detach();
    }
    // Cleared after the handlers, so that focus or capture given to a dying window during Destroy
    // does not stay there.
    for (std::uint64_t serial : serials) {
        if (focus_ == serial)
            focus_ = 0;
        if (capture_ == serial)
            capture_ = 0;
    }
}

unsigned long X11WindowSystem::nativeId(const Window& window) { return static_cast<const X11Window&>(window).xid_; }

Size X11WindowSystem::screenSize() const { return {DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)}; }

int X11WindowSystem::menuItemHeight() const { return X11PopupMenu::kItemHeight * scale_; }

// Parses the resource string Xlib read when the connection was opened, so a later change on the
// desktop is not seen. Xlib owns that string; only the database built from it is freed here.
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
    // value.addr points into the database, so the number must be read before the database is
    // destroyed.
    if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi = std::strtod(value.addr, nullptr);
    if (db)
        XrmDestroyDatabase(db);
    // Text that is no number parses as 0; negative values and NaN also fail the comparison and
    // give 0, which means not set.
    return dpi > 0 ? dpi : 0;
}

} // namespace qo
