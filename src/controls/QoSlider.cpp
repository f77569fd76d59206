// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/QoSlider.h"

#include "controls/BitmapSet.h"
#include "controls/RasterOps.h"

namespace qo {

namespace {

// Maps pointer, key and timer input to a step index and draws the knob from it. store() turns an
// index into the knob's corner; user changes then go through notify() and a repaint, while
// setValue() does not notify. press() starts either a knob drag, marked by a nonzero dragState_,
// or a track repeat, marked by repeating_. move() serves the first, tick() the second, and
// release() ends both.
constexpr int kTimerId = 100;
constexpr unsigned kRepeatInterval = 150; // ms between the steps of a held track
constexpr int kRepeatDelay = 1;           // ticks the first step waits
// Just under a half, so exact midpoints go down: 0.5 of 5 steps is 2.5 + 0.4999, which truncates
// to 2.
constexpr float kRounding = 0.4999f;

} // namespace

bool polygonContains(const std::vector<Point>& polygon, Point p)
{
    // Testing the centre makes a 10-pixel-wide rectangle contain columns 0 to 9: 9.5 is inside,
    // 10.5 is not.
    const double px = p.x + 0.5, py = p.y + 0.5;
    int winding = 0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        Point a = polygon[i], b = polygon[(i + 1) % n];
        // The sign tells on which side of the edge the point lies. Only edges crossing the
        // horizontal line to its right count, +1 going down and -1 going up. An empty polygon
        // contains nothing.
        double side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
        if (a.y <= py && b.y > py && side > 0)
            ++winding;
        else if (a.y > py && b.y <= py && side < 0)
            --winding;
    }
    return winding != 0;
}

// The initial mask leaves out Page and Release, so a track press moves the knob only through the
// timer and letting go sends no event unless notifyMask_ changes.
QoSlider::QoSlider(Window* parent, int id, int x, int y, const Image* track, const Image* fill, const Image* knob,
                   const Image* knobMask, int steps, const Rect* trackRect, std::vector<Point> knobOutline,
                   const Palette* palette)
    : SteppedControl(parent, id, steps, Notify::Press | Notify::Drag | Notify::Key | Notify::Repeat), track_(track),
      fill_(fill), knob_(knob), knobMask_(knobMask), knobRegion_(std::move(knobOutline)),
      knobWidth_(knob ? knob->width() : 0), knobHeight_(knob ? knob->height() : 0)
{
    palette_ = palette;
    Size size = track ? track->size() : Size{};
    // Set ahead of create() because the orientation and the default track rectangle are derived
    // from them here. A square track counts as horizontal.
    width_ = size.width;
    height_ = size.height;
    vertical_ = width_ < height_;
    trackRect_ = trackRect ? *trackRect : Rect{0, 0, width_, height_};
    if (knobRegion_.empty())
        knobRegion_ = {{0, 0}, {knobWidth_, 0}, {knobWidth_, knobHeight_}, {0, knobHeight_}};
    create("QoSlider", {x, y, size.width, size.height}, false);
    // Places the knob while the window is still hidden, so it first appears in the middle of its
    // range.
    setValue(0.5f);
    if (window())
        window()->show(true);
}

QoSlider::~QoSlider()
{
    // The timer belongs to the window, so it is stopped before the window goes. window() is null
    // if the window was destroyed earlier.
    if (repeating_ && window())
        window()->killTimer(kTimerId);
    destroyWindow();
}

void QoSlider::setValue(float v)
{
    float p = range_.fraction(v);
    if (p > 1.0f)
        p = 1.0f;
    // Written as a negation so that NaN also becomes 0 and never reaches the integer conversion.
    if (!(p >= 0.0f))
        p = 0.0f;
    store(clampIndex((long long)(p * float(steps_) + kRounding)));
    invalidate(false);
}

// Also disables the slider, even for a null image; paint() then shows the track image instead.
void QoSlider::setDisabledImage(const Image* image)
{
    disabledImage_ = image;
    enabled_ = false;
    invalidate(true);
}

void QoSlider::store(int index)
{
    index_ = index;
    float f = float(index) / float(steps_);
    if (vertical_) {
        knobAt_.x = 0;
        // Index 0 sits at the bottom. With height 200, a 20-pixel knob and 100 steps, index 0
        // gives y 180, index 50 gives 90 and index 100 gives 0.
        knobAt_.y = height_ - int(f * float(height_ - knobHeight_)) - knobHeight_;
    } else {
        knobAt_.x = int(f * float(width_ - knobWidth_));
        knobAt_.y = 0;
    }
}

void QoSlider::notify(std::int32_t modifiers, std::int32_t code)
{
    // Reads the current value, so callers run store() first when they change the index.
    event_ = {value(), modifiers, code};
    sendCommand(event_);
}

// The outline is relative to the knob's top-left corner, hence the shift of the point.
bool QoSlider::onKnob(Point p) const { return polygonContains(knobRegion_, {p.x - knobAt_.x, p.y - knobAt_.y}); }

void QoSlider::paint(Image& target)
{
    if (!enabled_) {
        drawBitmap(target, disabledImage_ ? disabledImage_ : track_, palette());
        return;
    }
    Image picture(width_, height_);
    if (track_)
        blit(picture, 0, 0, *track_);
    if (fill_) {
        if (vertical_) {
            // The fill begins behind the knob's middle, so its edge is hidden by the knob, and is
            // copied from the same place in the fill image.
            int top = knobAt_.y + halfKnobHeight();
            blit(picture, 0, top, width_, height_ - knobAt_.y, *fill_, 0, top, RasterOp::Copy);
        } else {
            blit(picture, 0, 0, knobAt_.x + halfKnobWidth(), height_, *fill_, 0, 0, RasterOp::Copy);
        }
    }
    if (knob_) {
        if (knobMask_) {
            // And clears the knob's shape in the picture, then Or puts the knob's pixels there;
            // the order cannot be swapped.
            blit(picture, knobAt_.x, knobAt_.y, *knobMask_, RasterOp::And);
            blit(picture, knobAt_.x, knobAt_.y, *knob_, RasterOp::Or);
        } else {
            blit(picture, knobAt_.x, knobAt_.y, *knob_, RasterOp::Copy);
        }
    }
    blit(target, 0, 0, picture);
    // Drawn on the target after the copy, which would otherwise cover it.
    drawFocusIndicator(target, 0);
}

std::int32_t QoSlider::press(const Message& m)
{
    // Taken even when disabled; release() gives it back before testing anything.
    system().setCapture(*window());
    if (!enabled_)
        return 1;
    const Point p = m.point;
    const std::int32_t flags = std::int32_t(m.flags);
    if ((m.flags & MouseFlag::Shift) && (notifyMask_ & Notify::Press))
        notify(flags, Notify::Press);
    bool knob = onKnob(p), onTrack = trackRect_.contains(p);
    if (onTrack && !knob) {
        // Fixes the direction for the whole repeat: up when the press lies above the knob's
        // middle, or to its right on a horizontal slider.
        pageUp_ = vertical_ ? p.y < knobAt_.y + halfKnobHeight() : p.x > knobAt_.x + halfKnobWidth();
        if (notifyMask_ & Notify::Page) {
            // Widened to long long so that adding the page step cannot overflow before the clamp.
            store(clampIndex((long long)index_ + (pageUp_ ? pageStep_ : -pageStep_)));
            notify(flags, Notify::Page);
            invalidate(false);
        }
        if ((notifyMask_ & Notify::Repeat) && !repeating_ && !(m.flags & MouseFlag::Shift)) {
            if (!window()->setTimer(kTimerId, kRepeatInterval))
                warnNoTimer("QoSlider");
            repeating_ = true;
            repeatDelay_ = kRepeatDelay;
        }
        return 1;
    }
    if (!knob)
        return 1;
    // Keeps the flags of the press, so Ctrl at that moment decides between coarse and fine for the
    // whole drag, whatever is held later.
    dragState_ = m.flags;
    press_ = last_ = p;
    if ((m.flags & MouseFlag::Control) && fineMode())
        hidePointer();
    invalidate(false);
    return 1;
}

std::int32_t QoSlider::move(const Message& m)
{
    if (!enabled_ || !(m.flags & MouseFlag::Left) || dragState_ == 0)
        return 1;
    const Point p = m.point;
    int n = index_;
    if (!(dragState_ & MouseFlag::Control) || !fineMode()) {
        // Coarse mode centres the knob on the pointer. For a 220-pixel track, a 20-pixel knob and
        // 100 steps, x = 110 gives 100 * 100 / 200 = 50.
        long long along = vertical_ ? (long long)height_ - halfKnobHeight() - p.y : (long long)p.x - halfKnobWidth();
        long long travel = vertical_ ? height_ - knobHeight_ : width_ - knobWidth_;
        n = clampIndex(travel > 0 ? (long long)steps_ * along / travel : 0);
        last_ = p;
    } else {
        n = fineIndex(vertical_ ? last_.y - p.y : p.x - last_.x);
        // last_ advances only when a step was made, so small movements add up instead of being
        // lost.
        if (n != index_)
            last_ = p;
    }
    if (n == index_)
        return 1;
    store(n);
    if (notifyMask_ & Notify::Drag)
        notify(std::int32_t(m.flags), Notify::Drag);
    invalidate(false);
    return 1;
}

std::int32_t QoSlider::release(const Message& m)
{
    system().releaseCapture();
    // A repeat that already stopped at the pointer ends here too, without a Release event.
    if (dragState_ == 0 && !repeating_)
        return 1;
    // Ends the fine drag begun in press() by placing the pointer on the knob's middle.
    if ((dragState_ & MouseFlag::Control) && fineMode())
        putPointerBack(vertical_ ? Point{press_.x, knobAt_.y + halfKnobHeight()}
                                 : Point{knobAt_.x + halfKnobWidth(), press_.y});
    if ((notifyMask_ & Notify::Release) && (repeating_ || press_ != last_))
        notify(std::int32_t(m.flags), Notify::Release);
    if (repeating_)
        window()->killTimer(kTimerId);
    dragState_ = 0;
    repeating_ = false;
    invalidate(false);
    return 1;
}

void QoSlider::stopRepeat()
{
    repeating_ = false;
    window()->killTimer(kTimerId);
}

std::int32_t QoSlider::tick()
{
    // With a delay of 1 the first tick only counts down, so the knob starts moving on the second,
    // about 300 ms after the press.
    if (repeatDelay_ > 0) {
        --repeatDelay_;
        return 0;
    }
    Point p = window()->toClient(system().cursorPos());
    // Asks whether the knob has caught up with the pointer. Horizontally upward, a 20-pixel knob
    // at 60 has its middle at 70 and keeps going for a pointer at 100; at 90 it stops. Moving the
    // pointer to the other side stops the repeat rather than turning it round.
    bool reached = vertical_ ? (pageUp_ ? p.y >= knobAt_.y + halfKnobHeight() : p.y <= knobAt_.y)
                             : (pageUp_ ? p.x <= knobAt_.x + halfKnobWidth() : p.x >= knobAt_.x);
    if (reached) {
        stopRepeat();
        return 1;
    }
    int n = clampIndex((long long)index_ + (pageUp_ ? pageStep_ : -pageStep_));
    // At the end of the range nothing is sent, but the timer keeps running until release or until
    // the pointer is reached.
    if (n != index_) {
        store(n);
        notify(0, Notify::Repeat);
        invalidate(false);
    }
    return 0;
}

// Besides the drag: a right press is swallowed while the knob is held or the track repeats, and
// the repeat timer steps.
std::int32_t QoSlider::handleMessage(const Message& m)
{
    switch (m.type) {
    // An answer of 1 makes dispatch() leave out the RightClick notification.
    case MessageType::RightDown: return dragState_ != 0 || repeating_ ? 1 : 0;
    // The repeating_ test drops a tick that arrives after the repeat has ended.
    case MessageType::Timer: return m.timerId == kTimerId && repeating_ ? tick() : 0;
    default: return SteppedControl::handleMessage(m);
    }
}

} // namespace qo
