// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SteppedControl.h"

#include <algorithm>

namespace qo {

namespace {

// How far (in layout pixels) a fine drag moves the pointer for one step.
constexpr int kFineStepDistance = 10;

// A fine drag may take the pointer anywhere.
constexpr Rect kUnclippedCursor = Rect::fromEdges(-32768, -32768, 32767, 32767);

} // namespace

// Positions run from 0 to steps inclusive. A page moves 1 step below 100 steps and 10 from there
// up.
SteppedControl::SteppedControl(Window* parent, int id, int steps, std::int32_t notifyMask)
    : DragControl(parent, id), steps_(steps), pageStep_(steps < 100 ? 1 : 10), notifyMask_(notifyMask)
{}

// Takes a long long so that callers can add to index_ without overflowing before the clamp; steps_
// must not be negative.
int SteppedControl::clampIndex(long long n) const { return int(std::clamp<long long>(n, 0, steps_)); }

int SteppedControl::keyedIndex(int key) const
{
    long long n;
    switch (key) {
    case VirtualKey::Prior: n = (long long)index_ + pageStep_; break;
    case VirtualKey::Next: n = (long long)index_ - pageStep_; break;
    case VirtualKey::End: n = steps_; break;
    case VirtualKey::Home: n = 0; break;
    case VirtualKey::Left:
    case VirtualKey::Down: n = (long long)index_ - 1; break;
    case VirtualKey::Up:
    case VirtualKey::Right: n = (long long)index_ + 1; break;
    // Clamped results are never negative, so -1 cannot be mistaken for an index.
    default: return -1;
    }
    return clampIndex(n);
}

std::int32_t SteppedControl::key(int k)
{
    int n = keyedIndex(k);
    // Unknown keys and moves already stopped at an end skip the store, the notification and the
    // repaint, yet still return 1.
    if (n < 0 || n == index_)
        return 1;
    store(n);
    if (notifyMask_ & Notify::Key)
        notify(k, Notify::Key);
    invalidate(false);
    return 1;
}

int SteppedControl::fineIndex(int toward) const
{
    // The distance grows with the scale: at scale 2, 20 pixels give no move and 21 give one step,
    // as does any longer distance.
    const int step = kFineStepDistance * scale();
    return clampIndex((long long)index_ + (toward > step ? 1 : toward < -step ? -1 : 0));
}

void SteppedControl::hidePointer()
{
    // Saved before being replaced; a second call before putPointerBack() would save the hidden
    // state instead.
    savedClip_ = system().cursorClip();
    savedCursor_ = system().setCursor(CursorShape::Hidden);
    system().clipCursor(kUnclippedCursor);
}

// Needs an earlier hidePointer(), whose saved clip and cursor it restores; client is relative to
// the control's window.
void SteppedControl::putPointerBack(Point client)
{
    system().clipCursor(savedClip_);
    system().setCursor(savedCursor_);
    system().setCursorPos(window()->toScreen(client));
}

} // namespace qo
