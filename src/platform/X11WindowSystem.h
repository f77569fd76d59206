// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer on X11.
//
// The system opens its own connection to the display named by the environment (or given), so
// that nothing of it depends on the host's toolkit. A host's window becomes a Window through
// adoptForeign(); every window made with createWindow() is a child X window of its parent's
// (or, without a parent, a top-level or popup window), so focus, sibling order, pointer grabs
// and exposure map one to one. Nothing happens between calls: pump() drains the pending events
// without blocking, fires the timers that are due on a monotonic clock and repaints what was
// invalidated, and runs the popup menus and help topics that are open; only the warning box
// pumps by itself until it ends. Deleting the system deletes nothing the caller owns: windows
// still alive lose their native windows (their handlers get Destroy) and stay as inert shells
// that may still be deleted, but answer nothing else; the cursors and graphics contexts are
// freed and closing the connection takes every remaining X resource of ours with it.
//
// Everything runs on the thread that uses the system; X errors on our connection (a window the
// host destroyed under us) are swallowed while our calls run, errors of other connections go on
// to the handler that was installed before.
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace qo {

class X11Window;

class X11WindowSystem final : public WindowSystem {
public:
    using Clock = std::function<std::uint32_t()>; // ms, monotonic

    // Null when the display cannot be opened. Without a clock, the system's monotonic clock.
    static std::unique_ptr<X11WindowSystem> open(const char* displayName = nullptr, Clock clock = {});
    ~X11WindowSystem();
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    // A window of another client (the host's editor frame) to create ours in; it has no
    // handler and deleting it leaves the X window alone. Null when there is no such window.
    std::unique_ptr<Window> adoptForeign(unsigned long xid);

    // Dispatches the pending events, fires due timers and repaints; never blocks.
    void pump();
    // Waits up to maxMs for an event or a due timer; true when pump() has something to do.
    bool waitForEvents(unsigned maxMs);
    // The dots per inch the desktop asks text to be drawn at (the server's Xft.dpi resource),
    // 0 when it sets none.
    double resourceDpi() const;
    // The scale controls and popups are made at from now on (1 until set).
    void setScale(int scale) { scale_ = scale; }

    _XDisplay* display() const { return display_; }
    static unsigned long nativeId(const Window& window);

    // WindowSystem
    std::unique_ptr<Window> createWindow(const WindowSpec& want) override;
    void setFocus(Window* window) override;
    Window* focus() const override;
    void setCapture(Window& window) override;
    void releaseCapture() override;
    Window* capture() const override;
    CursorShape setCursor(CursorShape shape) override;
    Point cursorPos() const override;
    void setCursorPos(Point screen) override;
    Rect cursorClip() const override { return clip_; }
    void clipCursor(const Rect& screenRect) override { clip_ = screenRect; }
    bool keyDown(int virtualKey) const override;
    unsigned doubleClickTime() const override;
    std::uint32_t now() const override { return clock_(); }
    Size screenSize() const override;
    int menuItemHeight() const override;
    int scale() const override { return scale_; }
    void showWarning(Window* owner, const char* text, const char* caption) override;
    void popupMenu(const Menu& menu, Window& owner, Point screen, std::function<void(int)> chosen) override;
    void showHelp(const HelpRequest& request) override;
    void beginModal(Window& window) override;
    void endModal(Window& window) override;

private:
    friend class X11Window;
    struct Timer {
        std::uint64_t serial; // of the window
        int id;
        unsigned interval;
        std::uint32_t due;
    };
    struct ModalLoop {
        std::uint64_t serial;
        bool popup;
        bool looping; // runModal() runs for it, and removes it once ended
        bool ended;
    };
    // A popup menu or help topic the pump runs: closed (its window deleted, `closed` called)
    // by the pump once its modal input ended.
    struct Popup {
        std::shared_ptr<void> handlerStore; // the handler's own type deletes it
        WindowHandler* handler;
        std::unique_ptr<Window> window;
        std::uint64_t owner; // serial; the popup goes, unanswered, with this window
        bool help;
        std::function<void()> closed;
    };
    struct Press {
        std::uint64_t serial = 0; // 0: none to pair with
        unsigned button = 0;
        unsigned long time = 0;
        Point root{};
    };

    X11WindowSystem(_XDisplay* display, Clock clock);
    X11Window* findNative(unsigned long xid) const;
    X11Window* find(std::uint64_t serial) const;
    X11Window* windowUnder(Point root) const;
    void forget(X11Window* window);
    void nativeGone(X11Window& top);
    void drain();
    void handle(_XEvent& event);
    void handlePointer(_XEvent& event);
    void handleKey(_XEvent& event);
    void handleFocus(_XEvent& event);
    void fireTimers();
    void paintInvalid();
    void putImage(X11Window& window);
    void pumpOnce();
    void applyGrabs();
    void applyCursor();
    unsigned long cursorFor(CursorShape shape);
    void* gcFor(X11Window& window);
    X11Window* modalWindow() const;
    X11Window* keyTarget(X11Window* eventWindow) const;
    unsigned long topLevelOf(Window* window) const;
    Rect placeInScreen(Rect rect) const;
    void runModal(Window& window);
    void runPopup(WindowHandler& handler, Rect screenRect, const char* text, bool popup, unsigned long transientFor);
    void openPopup(Popup popup, Rect screenRect, const char* text);
    void closeEndedPopups();
    void closeHelp();
    bool modalActive(std::uint64_t serial) const;

    _XDisplay* display_;
    int screen_;
    unsigned long root_;
    Clock clock_;
    int scale_ = 1;
    unsigned long wmProtocols_ = 0;
    unsigned long wmDeleteWindow_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::vector<X11Window*> windows_; // every live window object, in creation order
    std::vector<Timer> timers_;
    std::uint64_t focus_ = 0; // serials; 0 for none
    std::uint64_t capture_ = 0;
    unsigned long focusRequest_ = 0;  // request serial of our last focus change
    unsigned long ungrabRequest_ = 0; // and of our last pointer ungrab
    CursorShape cursorShape_ = CursorShape::Arrow;
    unsigned long cursors_[3] = {0, 0, 0};
    struct DepthGc {
        int depth;
        void* gc;
    };
    std::vector<DepthGc> gcs_;
    Rect clip_;
    Press lastPress_;
    std::vector<ModalLoop> modal_;
    std::vector<Popup> popups_;
};

} // namespace qo
