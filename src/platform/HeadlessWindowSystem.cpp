// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HeadlessWindowSystem.h"

#include <algorithm>
#include <utility>

namespace qo {

// ---- HeadlessWindow ----

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& system, const WindowSpec& want, Point screenOrigin)
    : system_(system), parent_(want.parent ? &HeadlessWindowSystem::of(*want.parent) : nullptr), id_(want.id),
      text_(want.text), rect_(want.rect), screenOrigin_(screenOrigin), handler_(want.handler), visible_(want.visible),
      pixels_(want.rect.width, want.rect.height)
{}

// The handler hears Destroy while the parent, children and timers are still in place, and nothing
// after it. Children are not deleted here, only left with a null parent. forget() then removes the
// system's raw pointers to the window.
HeadlessWindow::~HeadlessWindow()
{
    dispatch(Message::of(MessageType::Destroy));
    handler_ = nullptr;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Window* child : children_)
        static_cast<HeadlessWindow*>(child)->parent_ = nullptr;
    system_.forget(this);
}

WindowSystem& HeadlessWindow::system() const { return system_; }

Point HeadlessWindow::toScreen(Point client) const
{
    // Each level adds its own corner until a window without a parent adds its screen origin. A
    // child at (10, 20) of a root at (100, 50) maps client (1, 2) to (11, 22), then to (111, 72).
    Point p{client.x + rect_.x, client.y + rect_.y};
    return parent_ ? parent_->toScreen(p) : Point{client.x + screenOrigin_.x, client.y + screenOrigin_.y};
}

Point HeadlessWindow::toClient(Point screen) const
{
    Point origin = toScreen({0, 0});
    return {screen.x - origin.x, screen.y - origin.y};
}

void HeadlessWindow::invalidate(bool erase)
{
    // The log keeps each call's own flag, while the pending erase adds up: false, true, false
    // still erases at the next paint().
    invalidations_.push_back(erase);
    erasePending_ = erasePending_ || erase;
}

void HeadlessWindow::setRect(const Rect& rect)
{
    if (!parent_)
        screenOrigin_ = rect.origin();
    rect_ = rect;
    // The new image holds none of the old drawing, even at the same size, so the background is
    // asked for again.
    pixels_ = Image(rect.width, rect.height);
    invalidate(true);
}

bool HeadlessWindow::setTimer(int timerId, unsigned intervalMs)
{
    if (system_.timersFail_)
        return false;
    // A zero interval would never move the due time on, and advance() would loop forever.
    unsigned interval = std::max(intervalMs, 1u);
    // Setting a running timer again restarts it from now with the new interval, so a window has
    // one timer per id.
    for (auto& t : system_.timers_)
        if (t.window == this && t.id == timerId) {
            t.interval = interval;
            t.due = system_.now_ + interval;
            return true;
        }
    system_.timers_.push_back({this, timerId, interval, system_.now_ + interval});
    return true;
}

void HeadlessWindow::killTimer(int timerId)
{
    auto& timers = system_.timers_;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const auto& t) { return t.window == this && t.id == timerId; }),
                 timers.end());
}

bool HeadlessWindow::timerRunning(int timerId) const
{
    return std::any_of(system_.timers_.begin(), system_.timers_.end(),
                       [&](const auto& t) { return t.window == this && t.id == timerId; });
}

Window* HeadlessWindow::nextSibling() const
{
    if (!parent_)
        return nullptr;
    const auto& s = parent_->children_;
    auto it = std::find(s.begin(), s.end(), this);
    return it != s.end() && it + 1 != s.end() ? *(it + 1) : nullptr;
}

Window* HeadlessWindow::previousSibling() const
{
    if (!parent_)
        return nullptr;
    const auto& s = parent_->children_;
    auto it = std::find(s.begin(), s.end(), this);
    return it != s.end() && it != s.begin() ? *(it - 1) : nullptr;
}

// Logs the message before the handler sees it, so it stands ahead of any that the handler sends
// here in turn. deliver() calls dispatch() directly and leaves no entry.
std::int32_t HeadlessWindow::send(const Message& message)
{
    if (message.type == MessageType::Command && message.command) {
        const CommandInfo& c = *message.command;
        ReceivedMessage r{MessageType::Command, c.id, 0, c.number, {}};
        if (c.record)
            r.record.assign(static_cast<const unsigned char*>(c.record),
                            static_cast<const unsigned char*>(c.record) + c.recordSize);
        received_.push_back(std::move(r));
    } else if (message.type == MessageType::Notify && message.notify) {
        received_.push_back({MessageType::Notify, message.notify->id, message.notify->code, 0, {}});
    }
    return dispatch(message);
}

std::int32_t HeadlessWindow::dispatch(const Message& message)
{
    return handler_ ? handler_->dispatch(*this, message) : 0;
}

// ---- HeadlessWindowSystem ----

HeadlessWindowSystem::HeadlessWindowSystem(Size screen) : screen_(screen), clip_{0, 0, screen.width, screen.height} {}

HeadlessWindowSystem::~HeadlessWindowSystem() = default;

std::unique_ptr<HeadlessWindow> HeadlessWindowSystem::createRoot(Rect screenRect)
{
    WindowSpec want;
    want.rect = {0, 0, screenRect.width, screenRect.height};
    want.text = "root";
    return std::unique_ptr<HeadlessWindow>(new HeadlessWindow(*this, want, screenRect.origin()));
}

std::unique_ptr<Window> HeadlessWindowSystem::createWindow(const WindowSpec& want)
{
    std::unique_ptr<HeadlessWindow> w(new HeadlessWindow(*this, want, want.rect.origin()));
    // Linked before Create is sent, so the handler already finds the window among its parent's
    // children.
    if (w->parent_)
        w->parent_->children_.push_back(w.get());
    w->dispatch(Message::of(MessageType::Create));
    return w;
}

void HeadlessWindowSystem::setFocus(Window* window)
{
    if (window == focus_)
        return;
    Window* old = focus_;
    // Changed before either message goes out, so both handlers see the new focus() and each is
    // told the other window.
    focus_ = window;
    if (old)
        of(*old).dispatch(Message::withWindow(MessageType::KillFocus, window));
    if (window)
        of(*window).dispatch(Message::withWindow(MessageType::SetFocus, old));
}

CursorShape HeadlessWindowSystem::setCursor(CursorShape shape) { return std::exchange(cursorShape_, shape); }

void HeadlessWindowSystem::setCursorPos(Point screen)
{
    // Only moves asked for through this method are logged; deliver() sets the cursor without an
    // entry.
    cursorMoves_.push_back(screen);
    cursor_ = screen;
}

bool HeadlessWindowSystem::keyDown(int virtualKey) const
{
    return std::find(keysDown_.begin(), keysDown_.end(), virtualKey) != keysDown_.end();
}

void HeadlessWindowSystem::setKeyDown(int virtualKey, bool down)
{
    keysDown_.erase(std::remove(keysDown_.begin(), keysDown_.end(), virtualKey), keysDown_.end());
    if (down)
        keysDown_.push_back(virtualKey);
}

void HeadlessWindowSystem::showWarning(Window*, const char* text, const char* caption)
{
    warnings_.push_back({text, caption});
}

void HeadlessWindowSystem::popupMenu(const Menu& menu, Window&, Point, std::function<void(int)> chosen)
{
    menusShown_.push_back(menu);
    // With no answer queued the menu answers 0. The callback runs before this method returns.
    int id = 0;
    if (!menuAnswers_.empty()) {
        id = menuAnswers_.front();
        menuAnswers_.pop_front();
    }
    chosen(id);
}

void HeadlessWindowSystem::beginModal(Window& window)
{
    modal_.push_back(&window);
    ++modalRuns_;
    if (!modalScripts_.empty()) {
        // Taken off the queue before it runs, so a script that opens another modal window gets the
        // next script, not itself.
        auto script = std::move(modalScripts_.front());
        modalScripts_.pop_front();
        script(window);
    }
}

void HeadlessWindowSystem::endModal(Window& window)
{
    // Counts an end only for the innermost window, but the window is taken out wherever it stands
    // in the stack.
    if (!modal_.empty() && modal_.back() == &window)
        ++modalEnds_;
    modal_.erase(std::remove(modal_.begin(), modal_.end(), &window), modal_.end());
}

std::int32_t HeadlessWindowSystem::deliver(Window& window, const Message& message)
{
    // The message's point is in client coordinates. The cursor moves first, so the handler reads
    // the new position.
    if (isMouseMessage(message.type))
        cursor_ = window.toScreen(message.point);
    return of(window).dispatch(message);
}

void HeadlessWindowSystem::advance(std::uint32_t ms)
{
    const std::uint32_t target = now_ + ms;
    for (;;) {
        // Searched afresh each round, because a handler may add or stop timers. On equal due times
        // the earlier entry fires first. From 0, intervals 30 and 50 with advance(100) fire at 30,
        // 50, 60, 90 and 100.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->due <= target && (next == timers_.end() || it->due < next->due))
                next = it;
        if (next == timers_.end())
            break;
        now_ = next->due;
        // Rescheduled and copied out before the call, since the handler may change the list and
        // leave the iterator invalid.
        next->due += next->interval;
        HeadlessWindow* w = next->window;
        int id = next->id;
        w->dispatch(Message::timer(id));
    }
    now_ = target;
}

void HeadlessWindowSystem::paint(Window& window)
{
    HeadlessWindow& w = of(window);
    if (w.erasePending_) {
        // Cleared first, so an erasing invalidate() made by the handler holds for the next
        // paint().
        w.erasePending_ = false;
        w.dispatch(Message::paint(MessageType::DrawBackground, w.pixels_));
    }
    w.dispatch(Message::paint(MessageType::Paint, w.pixels_));
}

Image HeadlessWindowSystem::composite(Window& window)
{
    HeadlessWindow& w = of(window);
    // A copy, so the children are not drawn into the window's own pixels. The window itself is
    // included even when it is hidden.
    Image out = w.pixels_.clone();
    for (Window* child : w.children_)
        compose(out, of(*child), child->rect().origin());
    return out;
}

void HeadlessWindowSystem::compose(Image& out, HeadlessWindow& w, Point origin)
{
    if (!w.visible_)
        return;
    for (int y = 0; y < w.pixels_.height(); ++y)
        for (int x = 0; x < w.pixels_.width(); ++x) {
            // Clipped to the output image only, so a child reaching beyond its parent still shows
            // there.
            int ox = origin.x + x, oy = origin.y + y;
            if (ox >= 0 && oy >= 0 && ox < out.width() && oy < out.height())
                out.row(oy)[ox] = w.pixels_.row(y)[x];
        }
    out.pixelsChanged();
    for (Window* child : w.children_) {
        Rect r = child->rect();
        compose(out, of(*child), {origin.x + r.x, origin.y + r.y});
    }
}

void HeadlessWindowSystem::forget(HeadlessWindow* window)
{
    // A timer left behind would make advance() call a destroyed window. The focus is dropped
    // without a KillFocus message.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == window; }),
                  timers_.end());
    if (focus_ == window)
        focus_ = nullptr;
    if (capture_ == window)
        capture_ = nullptr;
    modal_.erase(std::remove(modal_.begin(), modal_.end(), window), modal_.end());
}

} // namespace qo
