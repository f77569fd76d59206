// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A rotary knob: a pointer sprite travelling on a circle over a round face. Its value is a step
// index 0..steps mapped linearly onto a float range; it is turned by vertical drags (coarse),
// Ctrl drags (one step per 11 pixels, pointer hidden and put back afterwards) and keys.
#pragma once

#include "controls/ControlEvents.h"
#include "controls/QoGraphics.h"
#include "controls/StepRange.h"

namespace qo {

class QoDial : public QoGraphics {
public:
    QoDial(Window* parent, int id, int x, int y, const Image* background, const Image* knob, const Image* knobMask,
           const Palette* palette, int steps, float gapDegrees);
    ~QoDial() override;

    float value() const;
    void setRange(float min, float max);
    void setSteps(int steps);
    void setValue(float v);
    void setNotifyMask(std::int32_t mask) { notifyMask_ = mask; }

    int index() const { return index_; }
    int steps() const { return steps_; }
    float angle() const { return angle_; }
    Point knobPosition() const; // top-left corner of the pointer sprite

protected:
    virtual void paint(Image& target);
    std::int32_t handleMessage(const Message& message) override;

private:
    float angleFor(int index) const { return (kTwoPi - gap_) - float(index) * radiansPerStep_; }
    void store(int index);
    void notify(std::int32_t modifiers, std::int32_t code);
    std::int32_t key(int k);
    std::int32_t press(const Message& m);
    std::int32_t move(const Message& m);
    std::int32_t release();

    static constexpr float kPi = 3.1415927f;
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kRadiansPerDegree = 0.017453292f;
    static constexpr float kRounding = 0.49999f;

    const Image* background_;
    const Image* knob_;
    const Image* knobMask_;
    Point last_{};
    int indexAtPress_ = 0;
    float angle_;
    float gap_;
    float radiansPerStep_;
    float stepsPerPixel_;
    int index_ = 0;
    int steps_;
    int pageStep_;
    StepRange range_;
    std::uint32_t dragState_ = 0;
    int backgroundRadius_;
    int knobRadius_;
    CursorShape savedCursor_ = CursorShape::Arrow;
    Point fine_{};
    Rect savedClip_{};
    std::int32_t notifyMask_ = Notify::Drag | Notify::Key;
};

// How far (in layout pixels) a fine drag with Ctrl moves the pointer for one step, on dials and
// sliders alike.
constexpr int kFineStepDistance = 10;

// The new index a navigation key asks for, or -1 for a key that is not one; shared by the dial
// and the slider.
int keyedIndex(int key, int index, int steps, int pageStep);

} // namespace qo
