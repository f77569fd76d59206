// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A window system without a display, for tests and for rendering controls to images.
//
// Time stands still until advance() moves the manual clock; timers fire, in time order, as it
// passes their due times. Windows keep their pixels in a backing image, record every
// invalidation, and record every command and notification that reaches them ("per parent").
// Input is delivered with deliver(), which also moves the cursor to a mouse event's point.
// Nothing happens behind a test's back: a repaint happens only when paint() is called.
// Making a window modal runs the next queued modal script (what the user does meanwhile) and
// leaves the window modal until it is ended. A popup menu answers the next queued answer at once.
#pragma once

#include "platform/Image.h"
#include "platform/Menu.h"
#include "platform/Window.h"

#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qo {

class HeadlessWindowSystem;

// A command or notification as a parent received it; the record is copied.
struct ReceivedMessage {
    MessageType type = MessageType::Command;
    int id = 0;
    int code = 0;             // Notify
    std::intptr_t number = 0; // Command
    std::vector<unsigned char> record;

    template <class T> T recordAs() const
    {
        T value{};
        if (record.size() == sizeof(T))
            std::memcpy(&value, record.data(), sizeof(T));
        return value;
    }
};

class HeadlessWindow final : public Window {
public:
    ~HeadlessWindow() override;

    WindowSystem& system() const override;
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
    void invalidate(bool erase) override;
    void show(bool visible) override { visible_ = visible; }
    bool visible() const override { return visible_; }
    void setRect(const Rect& rect) override;
    bool setTimer(int timerId, unsigned intervalMs) override;
    void killTimer(int timerId) override;
    Window* nextSibling() const override;
    Window* previousSibling() const override;
    std::vector<Window*> children() const override { return children_; }
    std::int32_t send(const Message& message) override;

    // What tests look at.
    Image& pixels() { return pixels_; }
    const std::vector<bool>& invalidations() const { return invalidations_; } // erase flags
    void clearInvalidations() { invalidations_.clear(); }
    const std::vector<ReceivedMessage>& received() const { return received_; }
    void clearReceived() { received_.clear(); }
    bool bound() const { return handler_ != nullptr; }
    bool timerRunning(int timerId) const;

private:
    friend class HeadlessWindowSystem;
    HeadlessWindow(HeadlessWindowSystem& system, const WindowSpec& want, Point screenOrigin);
    std::int32_t dispatch(const Message& message);

    HeadlessWindowSystem& system_;
    HeadlessWindow* parent_;
    int id_;
    std::string text_;
    Rect rect_;
    Point screenOrigin_; // for a top-level window
    WindowHandler* handler_;
    bool visible_;
    std::vector<Window*> children_;
    Image pixels_;
    std::vector<bool> invalidations_;
    bool erasePending_ = false;
    std::vector<ReceivedMessage> received_;
};

class HeadlessWindowSystem final : public WindowSystem {
public:
    explicit HeadlessWindowSystem(Size screen = {1280, 1024});
    ~HeadlessWindowSystem();
    HeadlessWindowSystem(const HeadlessWindowSystem&) = delete;
    HeadlessWindowSystem& operator=(const HeadlessWindowSystem&) = delete;

    // A top-level window at a screen position, without a handler; it stands in for the
    // host's window that a plug-in's editor is put into.
    std::unique_ptr<HeadlessWindow> createRoot(Rect screenRect);
    static HeadlessWindow& of(Window& window) { return static_cast<HeadlessWindow&>(window); }

    // WindowSystem
    std::unique_ptr<Window> createWindow(const WindowSpec& want) override;
    void setFocus(Window* window) override;
    Window* focus() const override { return focus_; }
    void setCapture(Window& window) override { capture_ = &window; }
    void releaseCapture() override { capture_ = nullptr; }
    Window* capture() const override { return capture_; }
    CursorShape setCursor(CursorShape shape) override;
    Point cursorPos() const override { return cursor_; }
    void setCursorPos(Point screen) override;
    Rect cursorClip() const override { return clip_; }
    void clipCursor(const Rect& screenRect) override { clip_ = screenRect; }
    bool keyDown(int virtualKey) const override;
    unsigned doubleClickTime() const override { return doubleClickTime_; }
    std::uint32_t now() const override { return now_; }
    Size screenSize() const override { return screen_; }
    int menuItemHeight() const override { return menuItemHeight_; }
    int scale() const override { return scale_; }
    void showWarning(Window* owner, const char* text, const char* caption) override;
    void popupMenu(const Menu& menu, Window& owner, Point screen, std::function<void(int)> chosen) override;
    void showHelp(const HelpRequest& request) override { helpRequests_.push_back(request); }
    void beginModal(Window& window) override;
    void endModal(Window& window) override;

    // Driving it.
    std::int32_t deliver(Window& window, const Message& message); // mouse messages move the cursor
    void advance(std::uint32_t ms);                               // fires due timers in order
    void paint(Window& window);                                   // erase if asked, then paint
    // The window and its visible descendants composed at their places, from their last paints.
    Image composite(Window& window);

    // Setting the scene.
    void setDoubleClickTime(unsigned ms) { doubleClickTime_ = ms; }
    void setScale(int scale) { scale_ = scale; }
    void setKeyDown(int virtualKey, bool down);
    void setTimersFail(bool fail) { timersFail_ = fail; }
    void setScreen(Size screen, int menuItemHeight)
    {
        screen_ = screen;
        menuItemHeight_ = menuItemHeight;
    }
    void queueMenuAnswer(int id) { menuAnswers_.push_back(id); }
    void queueModalScript(std::function<void(Window& modal)> script) { modalScripts_.push_back(std::move(script)); }

    // What happened.
    CursorShape cursorShape() const { return cursorShape_; }
    const std::vector<Point>& cursorMoves() const { return cursorMoves_; } // setCursorPos calls
    struct Warning {
        std::string text, caption;
    };
    const std::vector<Warning>& warnings() const { return warnings_; }
    const std::vector<Menu>& menusShown() const { return menusShown_; }
    const std::vector<HelpRequest>& helpRequests() const { return helpRequests_; }
    int modalRuns() const { return modalRuns_; }
    int modalEnds() const { return modalEnds_; } // of the innermost modal window
    Window* modalWindow() const { return modal_.empty() ? nullptr : modal_.back(); }

private:
    friend class HeadlessWindow;
    struct Timer {
        HeadlessWindow* window;
        int id;
        unsigned interval;
        std::uint32_t due;
    };
    void forget(HeadlessWindow* window);
    void compose(Image& out, HeadlessWindow& w, Point origin);

    Size screen_;
    int menuItemHeight_ = 19;
    int scale_ = 1;
    unsigned doubleClickTime_ = 500;
    std::uint32_t now_ = 0;
    std::vector<Timer> timers_;
    bool timersFail_ = false;
    Window* focus_ = nullptr;
    Window* capture_ = nullptr;
    CursorShape cursorShape_ = CursorShape::Arrow;
    Point cursor_{};
    Rect clip_;
    std::vector<Point> cursorMoves_;
    std::vector<int> keysDown_;
    std::vector<Warning> warnings_;
    std::deque<int> menuAnswers_;
    std::vector<Menu> menusShown_;
    std::vector<HelpRequest> helpRequests_;
    std::vector<Window*> modal_; // innermost last
    std::deque<std::function<void(Window&)>> modalScripts_;
    int modalRuns_ = 0;
    int modalEnds_ = 0;
};

} // namespace qo
