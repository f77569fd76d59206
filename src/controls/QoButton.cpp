// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/QoButton.h"

#include "controls/BitmapSet.h"

namespace qo {

// Shows one of several pictures according to its state and turns mouse and timer messages into
// numbers for the parent. A press sets a provisional state, captures the mouse and may start the
// repeat timer; the release settles or reverts that state, reports it and ends both. The mode bits
// choose between these behaviours. The images are kept as pointers, so they must outlive the
// button.
QoButton::QoButton(Window* parent, int id, std::int32_t mode, int x, int y, const Image* onImage, const Image* offImage,
                   const Image* pressedImage, const Palette* palette)
    : QoGraphics(parent, id), onImage_(onImage), offImage_(offImage), pressedImage_(pressedImage), mode_(mode)
{
    palette_ = palette;
    Size size = onImage ? onImage->size() : Size{};
    create("QoButton", {x, y, size.width, size.height}, true);
}

QoButton::~QoButton() { destroyWindow(); }

void QoButton::setState(std::int32_t s)
{
    state_ = s;
    invalidate(true);
}

void QoButton::setDisabledImage(const Image* image)
{
    disabledImage_ = image;
    enabled_ = false;
    invalidate(true);
}

void QoButton::setEnabled()
{
    enabled_ = true;
    invalidate(true);
}

const Image* QoButton::imageToShow() const
{
    // A pure indicator goes on showing its state while disabled. Other modes show the disabled
    // picture, or the off picture when there is none.
    if (!enabled_ && mode_ != ButtonMode::Indicator)
        return disabledImage_ ? disabledImage_ : offImage_;
    switch (state_) {
    case 0: return offImage_;
    case 1: return onImage_;
    case 2:
    case 3: return pressedImage_ ? pressedImage_ : onImage_;
    default: return nullptr;
    }
}

void QoButton::paint(Image& target)
{
    if (const Image* image = imageToShow())
        drawBitmap(target, image, palette());
    drawFocusIndicator(target, 0);
}

std::int32_t QoButton::press(const Message& m)
{
    if (!enabled_ || (mode_ & ButtonMode::Indicator))
        return 0;
    // A press outside is answered as handled but changes nothing, so pressed_ stays false.
    if (!inside(m.point))
        return 1;
    if (mode_ & (ButtonMode::Momentary | ButtonMode::Timed)) {
        pressTime_ = system().now();
        state_ = 1;
        // Holding Shift during the press suppresses the repeat for that press.
        if (autoRepeat_ && !repeating_ && !(m.flags & MouseFlag::Shift)) {
            if (!window()->setTimer(kTimerId, kRepeatInterval))
                warnNoTimer("QoButton");
            repeating_ = true;
            repeatCountdown_ = kCountdownStart;
        }
    } else {
        // Off (0) becomes 2 and on (1) becomes 3, so the release still knows which state the press
        // began from.
        state_ = state_ == 1 || state_ == 2 ? 3 : 2;
    }
    // A toggle reports only presses that begin from off; state 3 sends nothing here.
    if ((mode_ & ButtonMode::ReportPress) && (state_ == 1 || state_ == 2))
        notify(1);
    system().setCapture(*window());
    pressed_ = true;
    invalidate(true);
    return 1;
}

std::int32_t QoButton::release(const Message& m)
{
    if (!enabled_ || (mode_ & ButtonMode::Indicator))
        return 0;
    if (pressed_ && inside(m.point)) {
        if (mode_ & ButtonMode::Timed) {
            notify(std::intptr_t(system().now() - pressTime_));
            state_ = 0;
            pressTime_ = 0;
        } else if (mode_ & ButtonMode::Momentary) {
            notify(state_);
            state_ = 0;
        } else {
            // Released inside, the toggle completes: 2 becomes on (1) and 3 becomes off (0).
            state_ = state_ == 3 ? 0 : state_ == 2 ? 1 : state_;
        }
    } else if (pressed_) {
        // Released outside, the press is undone: 2 goes back to 0 and 3 to 1. A momentary or timed
        // press in state 1 also ends at 0.
        state_ = state_ == 1 || state_ == 2 ? 0 : state_ == 3 ? 1 : state_;
    }
    // This comes after the state has settled, so a momentary button released inside sends 1 above
    // and then 0 here. Timed buttons have already sent their duration, and send nothing when
    // released outside.
    if (!(mode_ & (ButtonMode::ReportPress | ButtonMode::Timed)))
        notify(state_);
    if (repeating_) {
        repeating_ = false;
        window()->killTimer(kTimerId);
    }
    system().releaseCapture();
    invalidate(true);
    pressed_ = false;
    return 1;
}

void QoButton::tick()
{
    if (repeatCountdown_ == 0) {
        notify(state_);
        return;
    }
    // The first 20 ticks report only on odd counts, 19 down to 1, which makes 10 reports. Once the
    // count is 0 every tick reports, so the repeat doubles its speed.
    if (repeatCountdown_ % 2 == 1)
        notify(state_);
    --repeatCountdown_;
}

std::int32_t QoButton::handleMessage(const Message& m)
{
    switch (m.type) {
    case MessageType::Paint:
        if (m.target)
            paint(*m.target);
        return 0;
    case MessageType::LeftDown: return press(m);
    case MessageType::LeftUp: return release(m);
    case MessageType::Timer:
        // The repeating_ test drops a tick that arrives after the release has ended the repeat.
        if (m.timerId == kTimerId && repeating_)
            tick();
        return 0;
    default: return 0;
    }
}

} // namespace qo
