// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A linear fader, horizontal or vertical: a knob sprite on a track. Its value is a step index
// 0..steps mapped linearly onto a float range. The knob follows the pointer when dragged, moves
// one step per 11 pixels in a Ctrl drag, walks toward the pointer under a repeat timer when the
// track beside it is pressed, and answers the navigation keys.
#pragma once

#include "controls/SteppedControl.h"

#include <vector>

namespace qo {

class QoSlider : public SteppedControl {
public:
    // Bit of the notify mask that switches the Ctrl fine mode off.
    static constexpr std::int32_t kNoFineMode = 64;

    // `trackRect` null: the whole control pages; `knobOutline` empty: the knob's rectangle is
    // its hit region.
    QoSlider(Window* parent, int id, int x, int y, const Image* track, const Image* fill, const Image* knob,
             const Image* knobMask, int steps, const Rect* trackRect, std::vector<Point> knobOutline,
             const Palette* palette);
    ~QoSlider() override;

    void setValue(float v);
    void setDisabledImage(const Image* image);

    bool enabled() const { return enabled_; }
    bool vertical() const { return vertical_; }
    Point knobPosition() const { return knobAt_; }
    bool repeating() const { return repeating_; }

protected:
    void paint(Image& target) override;
    std::int32_t handleMessage(const Message& message) override;

private:
    void store(int index) override;
    void notify(std::int32_t modifiers, std::int32_t code) override;
    bool onKnob(Point p) const;
    std::int32_t press(const Message& m) override;
    std::int32_t move(const Message& m) override;
    std::int32_t release(const Message& m) override;
    std::int32_t tick();
    void stopRepeat();
    bool fineMode() const { return !(notifyMask_ & kNoFineMode); }
    // Half the knob, rounded down in layout pixels, so that places map alike at every scale.
    int halfKnobWidth() const { return knobWidth_ / scale() / 2 * scale(); }
    int halfKnobHeight() const { return knobHeight_ / scale() / 2 * scale(); }

    const Image* track_;
    const Image* fill_;
    const Image* knob_;
    const Image* knobMask_;
    const Image* disabledImage_ = nullptr;
    std::vector<Point> knobRegion_;
    ControlEvent event_{};
    bool enabled_ = true;
    bool vertical_;
    Rect trackRect_;
    int knobWidth_;
    int knobHeight_;
    Point knobAt_{}; // the knob's top-left corner
    Point press_{};
    bool pageUp_ = false;
    int repeatDelay_ = 0;
    bool repeating_ = false;
};

// Whether the pixel at p lies inside the polygon (nonzero winding, pixel centres).
bool polygonContains(const std::vector<Point>& polygon, Point p);

} // namespace qo
