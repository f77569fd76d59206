// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A rotary knob: a pointer sprite travelling on a circle over a round face. Its value is a step
// index 0..steps mapped linearly onto a float range; it is turned by vertical drags (coarse),
// Ctrl drags (one step per 11 pixels, pointer hidden and put back afterwards) and keys.
#pragma once

#include "controls/SteppedControl.h"

namespace qo {

class QoDial : public SteppedControl {
public:
    QoDial(Window* parent, int id, int x, int y, const Image* background, const Image* knob, const Image* knobMask,
           const Palette* palette, int steps, float gapDegrees);
    ~QoDial() override;

    void setSteps(int steps);
    void setValue(float v);

    int steps() const { return steps_; }
    float angle() const { return angle_; }
    Point knobPosition() const; // top-left corner of the pointer sprite

protected:
    void paint(Image& target) override;

private:
    float angleFor(int index) const;
    void store(int index) override;
    void notify(std::int32_t modifiers, std::int32_t code) override;
    std::int32_t press(const Message& m) override;
    std::int32_t move(const Message& m) override;
    std::int32_t release(const Message& m) override;

    const Image* background_;
    const Image* knob_;
    const Image* knobMask_;
    int indexAtPress_ = 0;
    float angle_;
    float gap_;
    float radiansPerStep_;
    float stepsPerPixel_;
    int backgroundRadius_;
    int knobRadius_;
    Point fine_{};
};

} // namespace qo
