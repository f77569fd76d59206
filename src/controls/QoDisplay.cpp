// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/QoDisplay.h"

#include "controls/RasterOps.h"
#include "controls/TextDrawing.h"

#include <cstdarg>
#include <cstdio>

namespace qo {

// Draws a line of text over a picture or a plain fill and turns held mouse buttons into steps or
// clicks for the parent. A press captures the mouse and starts a timer, whose ticks send the
// repeated steps; stop() undoes both. In the positive click mode a hold steps straight away, while
// in the negative one the ticks also decide whether a press was a click or a hold. Press, release
// and tick share the countdown and the release count for this.
QoDisplay::QoDisplay(Window* parent, int id, int x, int y, const Image* background, Colour textColour, int fontHeight,
                     const Palette* palette)
    : QoGraphics(parent, id), background_(background), textColour_(textColour), fontHeight_(fontHeight),
      clickMode_(id != 0 ? 1 : 0), interval_(parent->system().doubleClickTime() / 2)
{
    palette_ = palette;
    Size size = background ? background->size() : Size{};
    create("QoDisplay", {x, y, size.width, size.height}, true);
}

QoDisplay::~QoDisplay() { destroyWindow(); }

void QoDisplay::onCreate()
{
    text_.clear();
    font_ = std::make_unique<Font>("Arial", fontHeight_, 500);
}

void QoDisplay::setText(const char* format, ...)
{
    // Text beyond 255 characters is cut off, as the last byte holds the terminator.
    char buffer[256] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    text_ = buffer;
    invalidate(false);
}

void QoDisplay::setTextScale(double scale)
{
    textScale_ = scale;
    invalidate(false);
}

double QoDisplay::textScaleFitting(const std::vector<std::string>& texts) const
{
    return font_ ? fittingTextScale(*font_, texts, textBox(), format_, room()) : 1.0;
}

void QoDisplay::paint(Image& target)
{
    Image picture(width_, height_);
    if (background_)
        blit(picture, 0, 0, *background_);
    else
        picture.fill(pixelOf(backgroundColour_, palette()));
    if (font_)
        drawFittedText(picture, *font_, text_, textBox(), format_, pixelOf(textColour_, palette()), room(), textScale_);
    blit(target, 0, 0, picture);
    drawFocusIndicator(target, 0);
}

void QoDisplay::notify(std::int32_t, std::int32_t modifiers, std::int32_t) { sendCommand(std::intptr_t(modifiers)); }

// Unlike the base class, which sends only the modifiers, this passes on the step size and the code
// too.
void QoStepDisplay::notify(std::int32_t step, std::int32_t modifiers, std::int32_t code)
{
    sendCommand(StepEvent{step, modifiers, code});
}

void QoDisplay::stop()
{
    active_ = false;
    if (window())
        window()->killTimer(kTimerId);
    system().releaseCapture();
}

void QoDisplay::sendClick() { sendNotify(pressFlags_ & MouseFlag::Right ? NotifyCode::RightClick : NotifyCode::Click); }

void QoDisplay::press(const Message& m)
{
    pressFlags_ = m.flags;
    // A Shift press is a single small step: no timer, no capture, and it is sent whatever the
    // notify mask says. Clearing the flags keeps a later press of the other button from being
    // taken as a second button on a hold.
    if (m.flags & MouseFlag::Shift) {
        active_ = false;
        otherButton_ = false;
        countdown_ = kCountdownStart;
        notify(smallStep_, std::int32_t(m.flags), Notify::Press);
        pressFlags_ = 0;
        return;
    }
    active_ = true;
    releases_ = 0;
    repeatStarted_ = false;
    otherButton_ = false;
    countdown_ = kCountdownStart;
    system().setCapture(*window());
    if (!window()->setTimer(kTimerId, interval_))
        warnNoTimer("QoDisplay");
    if (notifyMask_ & Notify::Press)
        notify(smallStep_, std::int32_t(m.flags), Notify::Press);
}

void QoDisplay::release(bool right)
{
    bool heldLeft = pressFlags_ & MouseFlag::Left, heldRight = pressFlags_ & MouseFlag::Right;
    // With the left button held and the right one added, letting go of the right only ends the
    // large step. Letting go of the left goes on below and counts as the release.
    if (otherButton_ && ((heldLeft && right) || (heldRight && !right))) {
        otherButton_ = false; // the hold goes on with the small step
        return;
    }
    ++releases_;
    if (clickMode_ > 0) {
        stop();
        pressFlags_ = 0;
        return;
    }
    // The hold had already turned into a repeat, so its end is reported with step 0 and no click
    // is sent.
    if (repeatStarted_) {
        stop();
        if (notifyMask_ & Notify::Release)
            notify(0, std::int32_t(pressFlags_), Notify::Release);
        pressFlags_ = 0;
    } else if (countdown_ < kCountdownStart) {
        // At least one tick has passed since the press, so the click is sent at once. With no tick
        // yet, the display stays active and either a double-click message or tick() settles the
        // matter.
        stop();
        sendClick();
        pressFlags_ = 0;
    }
}

void QoDisplay::tick()
{
    int& c = countdown_;
    // At 0 the countdown is over and every tick sends a step. The step is read afresh each time,
    // so adding the other button changes the size during the hold.
    if (c == 0) {
        notify(step(), std::int32_t(pressFlags_), Notify::Repeat);
    } else if (clickMode_ > 0) {
        // Steps go out on odd counts only, so the first 20 ticks send 10 of them.
        if (c % 2 == 1)
            notify(step(), std::int32_t(pressFlags_), Notify::Repeat);
        --c;
    } else if (releases_ != 1 && c < kCountdownStart - 1) {
        repeatStarted_ = true;
        if (c % 2 == 1)
            notify(step(), std::int32_t(pressFlags_), Notify::Repeat);
        --c;
    } else if (releases_ == 1 && c <= kCountdownStart - 1) {
        stop();
        sendClick();
        pressFlags_ = 0;
        --c;
    } else {
        --c;
    }
}

std::int32_t QoDisplay::handleMessage(const Message& m)
{
    // Without an id, or with click mode 0, the display ignores presses and only shows its text.
    const bool passive = id() == 0 || clickMode_ == 0;
    switch (m.type) {
    case MessageType::Paint:
        if (m.target)
            paint(*m.target);
        return 0;
    case MessageType::LeftDown:
    case MessageType::RightDown: {
        if (passive)
            return 0;
        bool right = m.type == MessageType::RightDown;
        // The other button went down during a hold, so the hold goes on with the large step
        // instead of starting again.
        if (((pressFlags_ & MouseFlag::Left) && right) || ((pressFlags_ & MouseFlag::Right) && !right)) {
            otherButton_ = true;
            return 1;
        }
        press(m);
        return 1;
    }
    case MessageType::LeftUp:
    case MessageType::RightUp:
        if (id() != 0 && active_)
            release(m.type == MessageType::RightUp);
        return 1;
    case MessageType::LeftDoubleClick:
    case MessageType::RightDoubleClick:
        // The second press came in time, so the waiting click is dropped without any notice to the
        // parent.
        if (id() != 0 && active_) {
            stop();
            pressFlags_ = 0;
        }
        return 1;
    case MessageType::Timer:
        // A tick that arrives after stop() finds active_ false and is ignored.
        if (m.timerId == kTimerId && active_)
            tick();
        return 0;
    default: return 0;
    }
}

} // namespace qo
