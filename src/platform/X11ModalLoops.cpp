// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Modal input, the one loop that blocks (the warning box), and the popups of the system: menus
// and help topics, run by the pump, and the warning box.
#include "platform/X11WindowSystem.h"

#include "platform/X11ErrorTrap.h"
#include "platform/X11HelpPopup.h"
#include "platform/X11PopupMenu.h"
#include "platform/X11WarningBox.h"
#include "platform/X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef CursorShape // a request class of the protocol, not ours

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace qo {

// Keeps a list of modal entries keyed by window serial and decides when the input they hold is
// released. beginModal adds an entry; endModal erases it or, when runModal is blocking on it,
// marks it ended so that the loop removes it. Menus and help take the first route: openPopup
// returns at once, and closeEndedPopups later deletes the window and runs its callback. The
// warning box takes the second and returns only after its loop. An entry counts as active only
// while its window can be found and is alive, so losing the window ends the loop as well.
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
    // The entry is listed before the grabs are worked out and before the handler hears of its
    // activation, so a handler that calls endModal from there finds it.
    modal_.push_back({serial, m.popup_, false, false});
    applyGrabs();
    m.dispatch(Message::activate(true));
}

// Blocks until the modal input of this window ends. After beginModal only the serial is used,
// since a handler run by the pump may delete the window and leave the reference dangling.
void X11WindowSystem::runModal(Window& window)
{
    X11ErrorTrap trap(display_);
    const std::uint64_t serial = x11(window).serial_;
    beginModal(window);
    // If the activation handler has already ended the modal input, the entry is gone: nothing is
    // marked here and the loop below does not run.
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
    // An entry with a loop waiting on it stays listed until runModal wakes and drops it, and the
    // grabs are recomputed then. Other entries go at once. A serial without an entry changes
    // nothing.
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
    // A failed creation still answers through the callback, so the caller learns that the popup is
    // over.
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
    // Ended popups leave popups_ before any callback runs: a callback may call openPopup, which
    // appends to popups_ and could invalidate an iterator still in use.
    std::vector<Popup> ended;
    for (auto it = popups_.begin(); it != popups_.end();)
        if (!modalActive(x11(*it->window).serial_)) {
            ended.push_back(std::move(*it));
            it = popups_.erase(it);
        } else {
            ++it;
        }
    for (Popup& p : ended) {
        // The window goes first while p still holds the handler, because a menu's callback reads
        // its result from that handler.
        p.window.reset();
        if (p.closed)
            p.closed();
    }
}

void X11WindowSystem::closeHelp()
{
    // These popups are destroyed when the vector goes out of scope, after popups_ has dropped
    // them. Their callback is not called on this path.
    std::vector<Popup> help;
    for (auto it = popups_.begin(); it != popups_.end();)
        if (it->help) {
            help.push_back(std::move(*it));
            it = popups_.erase(it);
        } else {
            ++it;
        }
}

// Climbs by asking the server for each parent, so it also passes through windows that have no
// X11Window here. It returns the ancestor directly under the root, or 0 for a null or dead window
// or a failed query; runPopup then sets no transient hint.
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
    // On a screen 1920 wide, a rectangle 200 wide at x = 1800 moves to 1720. One wider than the
    // screen gets a negative limit, which the outer max turns into 0, so its left edge stays
    // visible.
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
    // The focus is kept as a serial, not a pointer, because the focused window may be deleted
    // while the box is open; find then gives null and the focus is left alone.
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
    // The callback below captures the menu by reference. That holds because the Popup entry
    // carries the shared pointer and outlives the call.
    auto handler = std::make_shared<X11PopupMenu>(menu, scale_);
    X11PopupMenu& popup = *handler;
    Size size = popup.size();
    // On a screen 1920 wide, a menu 200 wide asked for at x = 1800 would end at 2000, so it opens
    // at 1600. If the flipped position is negative, placeInScreen brings it back to 0.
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
    // A popup topic, or one without a window, is centred under the pointer and starts 8 pixels
    // below it; other topics are centred over the window.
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
