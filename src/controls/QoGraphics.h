// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every toolkit control and of the editor window: owns one window, routes its
// events to the virtual handleMessage(), turns presses and focus changes into notifications for
// the parent, and draws the focus indicator.
#pragma once

#include "platform/Image.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

namespace qo {

class QoGraphics : public WindowHandler {
public:
    // `parent` must outlive the control; its window system makes the control's window.
    QoGraphics(Window* parent, int id);
    virtual ~QoGraphics();
    QoGraphics(const QoGraphics&) = delete;
    QoGraphics& operator=(const QoGraphics&) = delete;

    // Makes the window at `rect` in the parent; a window made before is detached and dropped.
    // Answers the window, or null when the system could not make one.
    Window* create(const char* text, Rect rect, bool visible = true);

    virtual void onCreate();                // during creation, before create() returns
    virtual const Palette* palette() const; // the palette field
    virtual std::int32_t handleMessage(const Message& message);

    // The window's handler: every event of the window arrives here first.
    std::int32_t dispatch(Window& window, const Message& message) final;

    // The focus indicator, when the options and the focus state ask for it.
    void drawFocusIndicator(Image& target, int inset);

    Window* window() const { return window_; }
    Window* parent() const { return parent_; }
    WindowSystem& system() const { return parent_->system(); }
    int scale() const { return system().scale(); } // device pixels to a layout pixel
    int id() const { return id_; }
    Rect rect() const { return {x_, y_, width_, height_}; }
    void setTakesFocus(bool on) { takesFocus_ = on; }
    void setAlwaysShowFocus(bool on) { alwaysShowFocus_ = on; }

protected:
    // Destroys the window while the derived handler still exists; derived destructors call it.
    void destroyWindow();
    void invalidate(bool erase);
    void sendNotify(int code); // a common notification; nothing when the id is 0
    void sendCommand(std::intptr_t number);
    template <class Record> void sendCommand(const Record& record) { sendCommandRecord(&record, sizeof record); }
    // Shows a warning box when a timer cannot be had.
    void warnNoTimer(const char* caption);

    const Palette* palette_ = nullptr;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool takesFocus_ = false;
    bool alwaysShowFocus_ = false;

private:
    void sendCommandRecord(const void* record, std::size_t size);
    void tabToSibling();

    std::unique_ptr<Window> windowStore_; // owned; outlives a destroy from outside as an inert shell
    Window* window_ = nullptr;            // null before creation and after destruction
    Window* parent_;
    int id_;
};

} // namespace qo
