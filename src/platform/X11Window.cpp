// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11Window.h"

#include "platform/X11ErrorTrap.h"
#include "platform/X11WindowSystem.h"

#include <algorithm>

namespace qo {

// Ties one X window to its place in the tree, its backing image and its timers. Construction takes
// a fresh serial and registers the object with its parent and its system, and destruction undoes
// both. Timers are stored in the system under that serial, not under the object's address. Methods
// that talk to the server first check that the native window and the system still exist, and a
// foreign window is never mapped, resized or destroyed from here, nor given a backing image.
X11Window::X11Window(X11WindowSystem& system, const WindowSpec& want, unsigned long xid, bool foreign,
                     PixelFormat format)
    : system_(&system), parent_(want.parent ? static_cast<X11Window*>(want.parent) : nullptr), id_(want.id),
      text_(want.text), rect_(want.rect), handler_(want.handler), visible_(want.visible), popup_(want.popup), xid_(xid),
      foreign_(foreign), serial_(system.nextSerial_++), format_(format)
{
    if (!foreign_)
        backing_ = Image(rect_.width, rect_.height);
    if (parent_)
        parent_->children_.push_back(this);
    system_->windows_.push_back(this);
}

X11Window::~X11Window()
{
    if (system_) {
        X11ErrorTrap trap(system_->display_);
        // The handler gets Destroy while the object and its native window are still in place. It
        // is then cleared, so later messages to this window return 0 without reaching it.
        dispatch(Message::of(MessageType::Destroy));
        handler_ = nullptr;
        // Our native children die with ours; their handlers learn of it first.
        for (Window* child : std::vector<Window*>(children_))
            if (X11Window* c = system_->find(static_cast<X11Window*>(child)->serial_); c && c->alive_)
                system_->nativeGone(*c);
        if (alive_ && !foreign_)
            XDestroyWindow(system_->display_, xid_);
        system_->forget(this);
        XFlush(system_->display_);
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Child objects may outlive this one, so their link to it is cut; otherwise showable and
    // within would follow a dangling pointer.
    for (Window* child : children_)
        static_cast<X11Window*>(child)->parent_ = nullptr;
}

Point X11Window::toScreen(Point client) const
{
    if (!alive_ || !system_)
        return client;
    X11ErrorTrap trap(system_->display_);
    int x = client.x, y = client.y;
    ::Window child;
    XTranslateCoordinates(system_->display_, xid_, system_->root_, client.x, client.y, &x, &y, &child);
    return {x, y};
}

// The two systems differ only by an offset: with the window's origin at (100, 50), screen point
// (130, 70) becomes (30, 20).
Point X11Window::toClient(Point screen) const
{
    Point origin = toScreen({0, 0});
    return {screen.x - origin.x, screen.y - origin.y};
}

void X11Window::show(bool visible)
{
    // The wish is recorded even when there is no native window to map, because visible() and
    // showable() read this flag.
    visible_ = visible;
    if (!alive_ || foreign_ || !system_)
        return;
    X11ErrorTrap trap(system_->display_);
    if (visible)
        XMapWindow(system_->display_, xid_);
    else
        XUnmapWindow(system_->display_, xid_);
}

void X11Window::setRect(const Rect& rect)
{
    if (foreign_)
        return;
    rect_ = rect;
    // The new image does not carry over the old pixels, so the whole window is marked for erasing
    // and painting.
    backing_ = Image(rect.width, rect.height);
    invalidate(true);
    if (!alive_ || !system_)
        return;
    X11ErrorTrap trap(system_->display_);
    // X rejects a window of zero width or height, so the native size is at least 1 by 1, while
    // rect_ keeps the size asked for.
    XMoveResizeWindow(system_->display_, xid_, rect.x, rect.y, unsigned(std::max(rect.width, 1)),
                      unsigned(std::max(rect.height, 1)));
}

bool X11Window::setTimer(int timerId, unsigned intervalMs)
{
    if (!system_)
        return false;
    // An interval of 0 becomes 1 ms. Setting a timer whose id is already in use restarts it with
    // the new interval instead of adding a second one.
    unsigned interval = std::max(intervalMs, 1u);
    std::uint32_t when = system_->clock_() + interval;
    for (auto& t : system_->timers_)
        if (t.serial == serial_ && t.id == timerId) {
            t.interval = interval;
            t.due = when;
            return true;
        }
    system_->timers_.push_back({serial_, timerId, interval, when});
    return true;
}

void X11Window::killTimer(int timerId)
{
    if (!system_)
        return;
    auto& timers = system_->timers_;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const auto& t) { return t.serial == serial_ && t.id == timerId; }),
                 timers.end());
}

Window* X11Window::nextSibling() const
{
    if (!parent_)
        return nullptr;
    const auto& s = parent_->children_;
    auto it = std::find(s.begin(), s.end(), this);
    return it != s.end() && it + 1 != s.end() ? *(it + 1) : nullptr;
}

Window* X11Window::previousSibling() const
{
    if (!parent_)
        return nullptr;
    const auto& s = parent_->children_;
    auto it = std::find(s.begin(), s.end(), this);
    return it != s.end() && it != s.begin() ? *(it - 1) : nullptr;
}

// A window can show only if it and its whole chain of parents are alive and visible. The visible
// flag of a foreign window is not consulted, since show() does not map or unmap such a window.
bool X11Window::showable() const
{
    for (const X11Window* w = this; w; w = w->parent_)
        if (!w->alive_ || (!w->foreign_ && !w->visible_))
            return false;
    return true;
}

// A window counts as within itself.
bool X11Window::within(const X11Window& ancestor) const
{
    for (const X11Window* w = this; w; w = w->parent_)
        if (w == &ancestor)
            return true;
    return false;
}

} // namespace qo
