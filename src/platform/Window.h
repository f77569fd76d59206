// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer: the small interface the toolkit's controls use in place of a window system.
//
// A control owns one Window, created through its parent's WindowSystem with a WindowHandler
// (the control) bound to it. The system delivers every event to the handler's dispatch()
// synchronously, on the thread that created the window; every event of the control's window
// arrives there. Windows form a tree: each has a parent (or none, for a top-level or a foreign
// window), children in creation order (the sibling order Tab follows), a rectangle in its
// parent's client coordinates, and a backing store that Paint and DrawBackground draw into.
//
// Binding a window system: implement WindowSystem and Window (see HeadlessWindowSystem for a
// complete implementation without a display). The binding
//   - creates a native child window per createWindow() call, delivers Create to the handler
//     before createWindow() returns, and Destroy when the Window object is deleted (or the
//     native window goes away from outside; the handler then detaches and the Window object
//     stays as an inert shell until its owner deletes it);
//   - turns native input into Messages: client coordinates, MouseFlag bits of the buttons
//     and of Shift/Ctrl at the event, a second press within doubleClickTime() and a few
//     pixels as LeftDoubleClick/RightDoubleClick in place of the press; mouse events go to
//     the capture window while there is one;
//   - on exposure or after invalidate(), delivers DrawBackground (only when an invalidation
//     asked for erasing) then Paint, with `target` the window's backing image, and puts that
//     image on the screen;
//   - fires timers from a monotonic clock as Timer messages;
//   - implements send() by calling the handler at once (commands and notifications from a
//     child arrive at the parent this way);
//   - after a KeyDown of a printable key, delivers Char with the character;
//   - routes input to modal windows (beginModal, endModal);
//   - runs popup menus and help topics from its pump, answering through callbacks.
// Controls never call a native API; a new binding touches no control.
#pragma once

#include "platform/Geometry.h"
#include "platform/WindowEvents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qo {

class Menu;
class WindowSystem;

// The object bound to a window: every event of the window is dispatched to it.
class WindowHandler {
public:
    virtual std::int32_t dispatch(Window& window, const Message& message) = 0;

protected:
    ~WindowHandler() = default;
};

class Window {
public:
    // Deleting a window destroys it: its handler (if still bound) gets Destroy first, its
    // timers stop, and it leaves the focus and the capture.
    virtual ~Window() = default;

    virtual WindowSystem& system() const = 0;
    virtual Window* parent() const = 0;
    virtual int id() const = 0;                // child-window id; 0 after detach()
    virtual std::string_view text() const = 0; // window text
    virtual Rect rect() const = 0;             // in the parent's client coordinates
    virtual Point toScreen(Point client) const = 0;
    virtual Point toClient(Point screen) const = 0;

    // Unbinds the handler and clears the id: no more messages reach the handler.
    virtual void detach() = 0;

    // Asks for a repaint of the whole window; with erase, the background is erased first.
    virtual void invalidate(bool erase) = 0;
    virtual void show(bool visible) = 0;
    virtual bool visible() const = 0;
    // Moves and sizes the window (in the parent's client coordinates, or the screen's for a
    // window without a parent); its pixels are then repainted, erasing first.
    virtual void setRect(const Rect& rect) = 0;

    // Starts (or restarts) timer `timerId`; false when the system has no timer left.
    virtual bool setTimer(int timerId, unsigned intervalMs) = 0;
    virtual void killTimer(int timerId) = 0;

    // Siblings in creation order; null at either end.
    virtual Window* nextSibling() const = 0;
    virtual Window* previousSibling() const = 0;
    virtual std::vector<Window*> children() const = 0;

    // Delivers a message to the handler at once and answers what it answers (0 without one).
    virtual std::int32_t send(const Message& message) = 0;
};

struct WindowSpec {
    Window* parent = nullptr;
    int id = 0;
    Rect rect{};
    std::string text;
    WindowHandler* handler = nullptr;
    bool visible = true;
    bool popup = false; // without a parent: no frame, above other windows (menus, dialogs)
};

enum class CursorShape { Hidden, Arrow, SizeVertical };

// What the help viewer is asked to do.
struct HelpRequest {
    enum class Command { Quit, Popup, Context };
    Command command = Command::Context;
    Window* window = nullptr; // the control for Popup, the owner otherwise
    int context = 0;
    std::string_view topic; // the topic text to show
};

class WindowSystem {
public:
    virtual std::unique_ptr<Window> createWindow(const WindowSpec& want) = 0;

    // Keyboard focus: moving it sends KillFocus to the old window, then SetFocus to the new.
    virtual void setFocus(Window* window) = 0;
    virtual Window* focus() const = 0;

    // Mouse capture: while set, mouse events go to that window.
    virtual void setCapture(Window& window) = 0;
    virtual void releaseCapture() = 0;
    virtual Window* capture() const = 0;

    // The cursor: setCursor answers the previous shape; Hidden hides it.
    virtual CursorShape setCursor(CursorShape shape) = 0;
    virtual Point cursorPos() const = 0; // screen coordinates
    virtual void setCursorPos(Point screen) = 0;
    virtual Rect cursorClip() const = 0; // the whole screen when not clipped
    virtual void clipCursor(const Rect& screenRect) = 0;

    virtual bool keyDown(int virtualKey) const = 0; // Shift and Control at least
    virtual unsigned doubleClickTime() const = 0;   // ms
    virtual std::uint32_t now() const = 0;          // ms, monotonic

    virtual Size screenSize() const = 0;
    virtual int menuItemHeight() const = 0;
    // Device pixels to a layout pixel: 1, or 2 on a dense screen. Controls, popups and the
    // windows' contents are laid out and drawn at it; a window's rectangle is in device pixels.
    virtual int scale() const = 0;

    // A modal warning box.
    virtual void showWarning(Window* owner, const char* text, const char* caption) = 0;
    // Opens `menu` as a popup at `screen` and returns at once: the pump runs it, and once it has
    // closed, `chosen` gets the chosen id (0 when dismissed) from the pump. Deleting `owner`
    // first closes it without an answer.
    virtual void popupMenu(const Menu& menu, Window& owner, Point screen, std::function<void(int)> chosen) = 0;
    // Shows a help topic and returns at once; the topic closes by itself on a click or Escape,
    // on Quit, or when the request's window goes.
    virtual void showHelp(const HelpRequest& request) = 0;

    // Modal input: from beginModal() until endModal() for the same window or the window's
    // destruction, input meant for other windows does not reach them: a press outside `window`
    // sends it Activate (inactive) instead, and keys go to `window` or its focused descendant.
    // beginModal() returns at once and the caller's pump carries on.
    virtual void beginModal(Window& window) = 0;
    virtual void endModal(Window& window) = 0;

protected:
    ~WindowSystem() = default;
};

} // namespace qo
