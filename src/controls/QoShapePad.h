// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A two-dimensional selector: one lit cell with a soft glow on an 8 × 8 grid. Arrow keys, a
// click on a cell (jump) and a drag of the selection move it; every change goes to the parent
// as a ShapeEvent {x, y}, with y 0 the bottom row.
#pragma once

#include "controls/ControlEvents.h"
#include "controls/DragControl.h"

namespace qo {

class QoShapePad : public DragControl {
public:
    QoShapePad(Window* parent, int id, int x, int y, const Image* background, const Image* highlight, const Image* glow,
               const Image* glowMask, const Palette* palette);
    ~QoShapePad() override;

    // Stores the selection as given (0..7 each) without notifying.
    void setPosition(int x, int y);

    Point selection() const { return selection_; }
    bool dragging() const { return dragging_; }
    Point cellAt(Point p) const; // the cell under a pointer position, clamped to the grid

private:
    void paint(Image& target) override;
    void notify();
    std::int32_t key(int k) override;
    std::int32_t press(const Message& m) override;
    std::int32_t move(const Message& m) override;
    std::int32_t release(const Message& m) override;

    static constexpr int kGrabBox = 20; // layout pixels of the selection a press grabs

    const Image* background_;
    const Image* highlight_;
    const Image* glow_;
    const Image* glowMask_;
    int glowOffsetX_;
    int glowOffsetY_;
    int cellWidth_;
    int cellHeight_;
    int scale_;
    Point selection_{3, 3};
    ShapeEvent event_{};
    bool dragging_ = false;
};

} // namespace qo
