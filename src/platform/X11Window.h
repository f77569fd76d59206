// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A window of the X11 binding: one X window (ours, or a foreign one we only make ours in), its
// place in the tree, its backing image and what is pending for it. The system drives it: it
// finds windows by X id or by serial (never reused, unlike addresses), and a window that
// outlives its system keeps only its tree links.
#pragma once

#include "platform/Image.h"
#include "platform/Window.h"
#include "platform/X11WindowSystem.h"

#include <X11/Xlib.h>
#undef CursorShape // a request class of the protocol, not ours

#include <cstdint>
#include <string>
#include <vector>

namespace qo {

// How a window's pixels reach the server: straight from the 0x00RRGGBB backing store when the
// visual is 24-bit true colour in 32-bit units, else converted pixel by pixel.
struct PixelFormat {
    Visual* visual = nullptr;
    int depth = 0;
};

class X11Window final : public Window {
public:
    X11Window(X11WindowSystem& system, const WindowSpec& want, unsigned long xid, bool foreign, PixelFormat format);
    ~X11Window() override;

    WindowSystem& system() const override { return *system_; }
    Window* parent() const override { return parent_; }
    int id() const override { return id_; }
    std::string_view text() const override { return text_; }
    Rect rect() const override { return rect_; }
    Point toScreen(Point client) const override;
    Point toClient(Point screen) const override;
    void detach() override
    {
        handler_ = nullptr;
        id_ = 0;
    }
    void invalidate(bool erase) override
    {
        dirty_ = true;
        erasePending_ = erasePending_ || erase;
    }
    void show(bool visible) override;
    bool visible() const override { return visible_; }
    void setRect(const Rect& rect) override;
    bool setTimer(int timerId, unsigned intervalMs) override;
    void killTimer(int timerId) override;
    Window* nextSibling() const override;
    Window* previousSibling() const override;
    std::vector<Window*> children() const override { return children_; }
    std::int32_t send(const Message& message) override { return dispatch(message); }

    std::int32_t dispatch(const Message& message) { return handler_ ? handler_->dispatch(*this, message) : 0; }
    unsigned long nativeId() const { return xid_; } // the X window id
    bool showable() const;
    bool within(const X11Window& ancestor) const;

    X11WindowSystem* system_; // null once the system is gone before the window
    X11Window* parent_;
    int id_;
    std::string text_;
    Rect rect_;
    WindowHandler* handler_;
    bool visible_;
    bool popup_;
    std::vector<Window*> children_;
    unsigned long xid_;
    bool foreign_;
    bool alive_ = true; // the native window exists
    std::uint64_t serial_;
    PixelFormat format_;
    Image backing_;
    bool dirty_ = false;
    bool erasePending_ = false;
};

inline X11Window& x11(Window& window) { return static_cast<X11Window&>(window); }

} // namespace qo
