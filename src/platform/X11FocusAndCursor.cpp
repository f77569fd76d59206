// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Focus, the pointer capture and the grabs that carry it and modal popups, the cursor, and the
// state of the keyboard.
#include "platform/X11WindowSystem.h"

#include "platform/X11ErrorTrap.h"
#include "platform/X11EventMasks.h"
#include "platform/X11Input.h"
#include "platform/X11Window.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#undef CursorShape // a request class of the protocol, not ours

#include <utility>

namespace qo {

// Moves the focus, then tells the loser and the gainer, in that order. Windows are remembered by
// serial because a handler may destroy either of them while it runs.
void X11WindowSystem::setFocus(Window* window)
{
    X11ErrorTrap trap(display_);
    X11Window* next = window ? &x11(*window) : nullptr;
    std::uint64_t nextSerial = next ? next->serial_ : 0;
    if (nextSerial == focus_)
        return;
    X11Window* old = find(focus_);
    std::uint64_t oldSerial = focus_;
    // Set before any message goes out, so a handler that asks `focus()` sees the new owner, and
    // one that sets the same focus again returns early.
    focus_ = nextSerial;
    if (next && next->alive_ && !next->foreign_) {
        // The serial the next request will get, so it has to be read right before XSetInputFocus.
        // `handleFocus` ignores focus events with a lower serial, which the server sent before it
        // saw this change.
        focusRequest_ = NextRequest(display_);
        XSetInputFocus(display_, next->xid_, RevertToParent, CurrentTime);
    }
    if (old)
        old->dispatch(Message::withWindow(MessageType::KillFocus, find(nextSerial)));
    // Looked up afresh, since the KillFocus handler may have destroyed the window.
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

// Ending a capture need not end the grab: with a modal popup open, `applyGrabs` hands the pointer
// back to it.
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
    // Owner events are off for a capture, so every pointer event is reported to the capturing
    // window, even over our other windows. For a popup they are on: events over our windows name
    // the window they hit, and `handlePointer` decides what lies inside the modal one.
    if (capture && capture->alive_) {
        XGrabPointer(display_, capture->xid_, False, unsigned(kPointerEvents), GrabModeAsync, GrabModeAsync, None,
                     cursor, CurrentTime);
    } else if (popup && popup->alive_) {
        XGrabPointer(display_, popup->xid_, True, unsigned(kPointerEvents), GrabModeAsync, GrabModeAsync, None, cursor,
                     CurrentTime);
    } else {
        // Lets `handlePointer` recognise events the server sent before it processed this ungrab,
        // and pass them to the window really under the pointer.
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
    // A reference into the cache: 0 means not created yet, and the assignments below fill the
    // slot, so each shape is created once.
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
        // The blank bitmap serves as both shape and mask; a mask bit of 0 leaves its pixel
        // undrawn, so nothing shows. The pixmap can be freed at once, as the cursor does not
        // depend on it.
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
    // During a grab the server shows the grab's cursor rather than the window's, so the active
    // grab must be changed too.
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
    // One bit per key code, eight to a byte: code 50 is bit 2 of `keys[6]`.
    XQueryKeymap(display_, keys);
    for (KeySym sym : keySymsOf(virtualKey)) {
        KeyCode code = XKeysymToKeycode(display_, sym);
        // Code 0 means no key on this keyboard produces the symbol. One pressed key is enough, so
        // either Shift key answers for Shift.
        if (code && (keys[code / 8] & (1 << (code % 8))))
            return true;
    }
    return false;
}

} // namespace qo
