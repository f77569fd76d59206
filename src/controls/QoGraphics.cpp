// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/QoGraphics.h"

#include "controls/RasterOps.h"
#include "controls/Toolkit.h"

namespace qo {

// Ties a control object to one window and filters that window's events. dispatch() hands each
// event to the virtual handleMessage(), except an F1 press passed to the parent, and decides
// whether the answer counts or is dropped, adding focus, repaint and notification work around it.
// windowStore_ owns the window while window_ tells whether it is live; a Destroy event clears only
// window_. Notifications leave through the window's own parent, commands through parent_.
QoGraphics::QoGraphics(Window* parent, int id) : parent_(parent), id_(id) {}

QoGraphics::~QoGraphics() { destroyWindow(); }

// A second call changes nothing, which matters because a derived destructor calls this and
// ~QoGraphics() then calls it again. By that time virtual calls no longer reach the derived
// handler.
void QoGraphics::destroyWindow()
{
    windowStore_.reset(); // a bound window sends Destroy, which clears window_
    window_ = nullptr;
}

Window* QoGraphics::create(const char* text, Rect rect, bool visible)
{
    if (windowStore_) {
        // Detaching first keeps the old window's Destroy event away from the handler, so window_
        // has to be cleared by hand.
        windowStore_->detach();
        windowStore_.reset();
        window_ = nullptr;
    }
    WindowSpec want{parent_, id_, rect, text, this, visible};
    // Create is dispatched inside this call, so on a first creation onCreate() still finds window_
    // null and the rectangle not yet taken from rect.
    windowStore_ = system().createWindow(want);
    window_ = windowStore_.get();
    if (window_) {
        x_ = rect.x;
        y_ = rect.y;
        width_ = rect.width;
        height_ = rect.height;
    }
    return window_;
}

void QoGraphics::onCreate() {}

const Palette* QoGraphics::palette() const { return palette_; }

std::int32_t QoGraphics::handleMessage(const Message&) { return 0; }

std::int32_t QoGraphics::dispatch(Window& window, const Message& m)
{
    switch (m.type) {
    case MessageType::Create:
        onCreate();
        handleMessage(m);
        return 0;
    case MessageType::Destroy:
        // Detached and cleared before the handler runs, so handleMessage() already sees window()
        // as null.
        window.detach();
        window_ = nullptr;
        handleMessage(m);
        return 1;
    case MessageType::SetFocus:
        sendNotify(NotifyCode::SetFocus);
        handleMessage(m);
        return 0;
    case MessageType::KillFocus:
        if (id_ != 0) {
            if (takesFocus_)
                invalidate(false);
            sendNotify(NotifyCode::KillFocus);
        }
        handleMessage(m);
        return 0;
    case MessageType::DrawBackground: return handleMessage(m);
    case MessageType::KeyDown:
        // No control uses F1: it goes up to the parent, which answers it with help.
        if (m.key == VirtualKey::F1 && id_ != 0)
            return parent_->send(m);
        handleMessage(m);
        return 0;
    case MessageType::KeyUp:
        if (m.key == VirtualKey::Tab)
            tabToSibling();
        handleMessage(m);
        return 0;
    case MessageType::LeftDown:
        system().setFocus(window_);
        // A nonzero answer means the control has used up the press: neither the repaint nor Click
        // follows. The focus has moved in either case.
        if (handleMessage(m) != 0)
            return 1;
        if (id_ != 0) {
            if (takesFocus_)
                invalidate(false);
            sendNotify(NotifyCode::Click);
        }
        return 0;
    case MessageType::LeftDoubleClick:
        handleMessage(m);
        sendNotify(NotifyCode::DoubleClick);
        return 0;
    case MessageType::RightDown:
        if (handleMessage(m) != 0)
            return 1;
        sendNotify(NotifyCode::RightClick);
        return 0;
    case MessageType::RightDoubleClick:
        handleMessage(m);
        sendNotify(NotifyCode::RightDoubleClick);
        return 0;
    default: handleMessage(m); return 0;
    }
}

void QoGraphics::tabToSibling()
{
    if (!window_)
        return;
    Window* sibling = system().keyDown(VirtualKey::Shift) ? window_->previousSibling() : window_->nextSibling();
    if (!sibling || !takesFocus_)
        return;
    // Read before the focus moves, because the focus change can run handlers and a Destroy event
    // would null window_.
    Window* self = window_;
    system().setFocus(sibling);
    self->invalidate(false);
    sibling->invalidate(false);
}

void QoGraphics::drawFocusIndicator(Image& target, int inset)
{
    if (!(ToolkitOptions & ToolkitOption::FocusIndicator))
        return;
    // Focus counts only for a control that takes it; alwaysShowFocus_ overrides both conditions,
    // but not the FocusIndicator option tested above.
    bool focused = window_ && system().focus() == window_ && takesFocus_;
    if (!focused && !alwaysShowFocus_)
        return;
    if (ToolkitOptions & ToolkitOption::DottedFocus)
        drawDottedRect(target, inset, inset, width_ - inset, height_ - inset);
    else
        invertDottedRect(target, inset, inset, width_ - inset, height_ - inset);
}

void QoGraphics::invalidate(bool erase)
{
    if (window_)
        window_->invalidate(erase);
}

void QoGraphics::sendNotify(int code)
{
    if (id_ == 0 || !window_ || !window_->parent())
        return;
    // The header lives in this stack frame, so the receiver may use m.notify only until send()
    // returns.
    NotifyHeader header{window_, id_, code};
    Message m = Message::of(MessageType::Notify);
    m.notify = &header;
    window_->parent()->send(m);
}

void QoGraphics::sendCommand(std::intptr_t number)
{
    if (!parent_)
        return;
    // A plain number travels with a null record and size 0; sendCommandRecord() does the reverse,
    // with number 0.
    CommandInfo info{window_, id_, number, nullptr, 0};
    Message m = Message::of(MessageType::Command);
    m.command = &info;
    parent_->send(m);
}

void QoGraphics::sendCommandRecord(const void* record, std::size_t size)
{
    if (!parent_)
        return;
    CommandInfo info{window_, id_, 0, record, size};
    Message m = Message::of(MessageType::Command);
    m.command = &info;
    parent_->send(m);
}

void QoGraphics::warnNoTimer(const char* caption) { system().showWarning(window_, "Too much timer!", caption); }

} // namespace qo
