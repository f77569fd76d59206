// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the dial and the slider share: a step index 0..steps read over a float range, the
// navigation keys that move it, and the Ctrl drag that moves it one step per fine distance with
// the pointer hidden, free to go anywhere and put back afterwards.
#pragma once

#include "controls/ControlEvents.h"
#include "controls/DragControl.h"
#include "controls/StepRange.h"

namespace qo {

class SteppedControl : public DragControl {
public:
    SteppedControl(Window* parent, int id, int steps, std::int32_t notifyMask);

    float value() const { return range_.value(index_, steps_); }
    void setRange(float min, float max) { range_.set(min, max); }
    void setNotifyMask(std::int32_t mask) { notifyMask_ = mask; }
    int index() const { return index_; }

protected:
    virtual void store(int index) = 0;
    virtual void notify(std::int32_t modifiers, std::int32_t code) = 0;
    // Prior and Next page, End and Home go to the ends, the arrows step; a change is stored,
    // notified (as the mask asks) and repainted.
    std::int32_t key(int k) final;
    // The new index a navigation key asks for, or -1 for a key that is not one.
    int keyedIndex(int key) const;

    // The index a fine drag asks for, `toward` pixels from the last step in the direction of
    // higher values.
    int fineIndex(int toward) const;
    void hidePointer(); // for a fine drag
    void putPointerBack(Point client);

    // n held to the steps, 0 .. steps_.
    int clampIndex(long long n) const;

    int index_ = 0;
    int steps_;
    int pageStep_;
    StepRange range_;
    std::int32_t notifyMask_;
    std::uint32_t dragState_ = 0; // the flags at the press; 0 out of a drag
    Point last_{};                // where the pointer was at the last step
    CursorShape savedCursor_ = CursorShape::Arrow;

private:
    Rect savedClip_{};
};

} // namespace qo
