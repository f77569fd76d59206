// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/QoDial.h"

#include "controls/RasterOps.h"
#include "controls/Toolkit.h"

#include <algorithm>
#include <cmath>

namespace qo {

namespace {

// Draws a knob travelling round a dial and turns mouse drags into step changes reported to the
// parent. The step index is the real position; the angle is derived from it and gives the place
// where the knob is drawn and can be grabbed. A press records the starting point, moves compute a
// new index from it, and the release ends the drag. Nonzero press flags mark a drag in progress
// for the later messages.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kRounding = 0.49999f;

} // namespace

QoDial::QoDial(Window* parent, int id, int x, int y, const Image* background, const Image* knob, const Image* knobMask,
               const Palette* palette, int steps, float gapDegrees)
    : SteppedControl(parent, id, steps, Notify::Drag | Notify::Key), background_(background), knob_(knob),
      knobMask_(knobMask), gap_(gapDegrees * kRadiansPerDegree),
      backgroundRadius_(background ? background->width() / scale() / 2 * scale() : 0),
      knobRadius_(knob ? knob->width() / scale() / 2 * scale() : 0)
{
    palette_ = palette;
    // The gap is left free on each side of the bottom. With 100 steps and a gap of 45 degrees the
    // sweep is 270 degrees, 2.7 a step: step 0 lies at 315 degrees, lower left, step 50 at the top
    // and step 100 at 45, lower right.
    radiansPerStep_ = 2.0f * (kPi - gap_) / float(steps_);
    stepsPerPixel_ = float(steps_) / float(backgroundRadius_);
    angle_ = kTwoPi - gap_;
    Size size = background ? background->size() : Size{};
    create("QoDial", {x, y, size.width, size.height}, false);
    setValue(0.5f);
    if (window())
        window()->show(true);
}

QoDial::~QoDial() { destroyWindow(); }

// The index and angle stay as they are; the new step size reaches the angle at the next store.
void QoDial::setSteps(int steps)
{
    steps_ = steps;
    radiansPerStep_ = 2.0f * (kPi - gap_) / float(steps);
    stepsPerPixel_ = float(steps) / float(backgroundRadius_);
}

void QoDial::setValue(float v)
{
    float q = range_.fraction(v);
    // The conversion to int cuts off the fraction, so adding just under a half rounds to the
    // nearest step, with exact halves going down. With 100 steps, a fraction of 0.256 gives 25.6 +
    // 0.49999 and so step 26.
    float n = float(steps_) * q + kRounding;
    // Clamped before the conversion, so that a value far outside the range (or not a number)
    // gives an end step instead of an undefined conversion.
    int index = !(n >= 0.0f) ? 0 : n >= float(steps_) ? steps_ : int(n);
    store(clampIndex(index));
    invalidate(false);
}

float QoDial::angleFor(int index) const { return (kTwoPi - gap_) - float(index) * radiansPerStep_; }

void QoDial::store(int index)
{
    index_ = index;
    angle_ = angleFor(index);
}

Point QoDial::knobPosition() const
{
    // The knob's centre runs on a circle that keeps the sprite within the face. With radii 32 and
    // 4, d is 28, and at 315 degrees the corner is at 28 - 19 = 9 across and 28 + 19 = 47 down.
    int d = backgroundRadius_ - knobRadius_;
    return {d + int(std::trunc(d * std::sin(double(angle_)))), d + int(std::trunc(d * std::cos(double(angle_))))};
}

void QoDial::paint(Image& target)
{
    // The picture is put together off screen, so the target receives only the finished dial.
    Image picture(width_, height_);
    if (background_)
        blit(picture, 0, 0, *background_);
    Point k = knobPosition();
    // The mask must go first: And keeps the background only where the mask has bits set, and Or
    // then adds the knob's bits to what is left.
    if (knobMask_)
        blit(picture, k.x, k.y, *knobMask_, RasterOp::And);
    if (knob_)
        blit(picture, k.x, k.y, *knob_, RasterOp::Or);
    blit(target, 0, 0, picture);
    drawFocusIndicator(target, 0);
}

void QoDial::notify(std::int32_t modifiers, std::int32_t code) { sendCommand(ControlEvent{value(), modifiers, code}); }

std::int32_t QoDial::press(const Message& m)
{
    Point k = knobPosition();
    bool onKnob = m.point.x >= k.x && m.point.x <= k.x + 2 * knobRadius_ && m.point.y >= k.y &&
        m.point.y <= k.y + 2 * knobRadius_;
    if (!onKnob && !(ToolkitOptions & ToolkitOption::DialGrabAnywhere))
        return 1;
    // The flags double as the drag marker: move and release do nothing to the dial while this is
    // zero.
    dragState_ = m.flags;
    indexAtPress_ = index_;
    last_ = m.point;
    if (m.flags & MouseFlag::Control) {
        fine_ = m.point;
        hidePointer();
    } else {
        savedCursor_ = system().setCursor(CursorShape::SizeVertical);
    }
    system().setCapture(*window());
    if (notifyMask_ & Notify::Press)
        notify(std::int32_t(dragState_), Notify::Press);
    return 1;
}

std::int32_t QoDial::move(const Message& m)
{
    if (!(m.flags & MouseFlag::Left) || dragState_ == 0)
        return 1;
    bool changed = false;
    if (m.flags & MouseFlag::Control) {
        int n = fineIndex(last_.y - m.point.y);
        if (n != index_) {
            store(n);
            // The reference point advances only when the index changes, so movements too small for
            // a step add up.
            last_ = m.point;
            changed = true;
        }
    } else {
        // Coarse travel is measured from the press point, not from the last move. With 100 steps
        // and a radius of 32 a pixel is 3.125 steps, so 5 pixels up give 15 whole steps, and a
        // drag begun at 40 reaches 55.
        double travel = std::trunc(double(float(last_.y - m.point.y) * stepsPerPixel_));
        // The limit keeps the conversion to an integer defined, and the sum is made in long long
        // so that it cannot overflow before clampIndex.
        int n = clampIndex((long long)indexAtPress_ + (long long)std::clamp(travel, -1e9, 1e9));
        float a = angleFor(n);
        if (a != angle_) {
            index_ = n;
            angle_ = a;
            changed = true;
        }
    }
    if (changed) {
        if (notifyMask_ & Notify::Drag)
            notify(std::int32_t(dragState_), Notify::Drag);
        invalidate(false);
    }
    return 1;
}

std::int32_t QoDial::release(const Message&)
{
    if (dragState_ != 0) {
        // What counts is whether Ctrl was down at the press, since that is when the pointer was
        // hidden and its place noted.
        if (dragState_ & MouseFlag::Control)
            putPointerBack(fine_);
        system().releaseCapture();
        system().setCursor(savedCursor_);
        if (notifyMask_ & Notify::Release)
            notify(std::int32_t(dragState_), Notify::Release);
    }
    // Cleared last, because the release notice above still sends the flags of the press.
    dragState_ = 0;
    return 1;
}

} // namespace qo
