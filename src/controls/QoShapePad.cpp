// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/QoShapePad.h"

#include "controls/RasterOps.h"

#include <algorithm>

namespace qo {

// Keeps one selected cell and redraws the whole pad from it. Keys, presses and drags change
// selection_, then notify the parent and ask for a repaint, whereas setPosition() skips the
// notification. A press near the selection sets dragging_, which move() and release() depend on.
// Rows count upward in selection_ but downward in pixels, so the code converts with 7 minus the
// row.
QoShapePad::QoShapePad(Window* parent, int id, int x, int y, const Image* background, const Image* highlight,
                       const Image* glow, const Image* glowMask, const Palette* palette)
    : DragControl(parent, id), background_(background), highlight_(highlight), glow_(glow), glowMask_(glowMask)
{
    palette_ = palette;
    // The grid's figures in layout pixels, then at the scale, so that every place scales alike.
    const int k = scale_ = scale();
    Size size = background ? background->size() : Size{};
    // A pad 336 pixels wide at scale 1 gives (336 - 16) / 8 = 40; at scale 2, 672 pixels give 40
    // again, then 80 device pixels. Without a background the result is negative, which cellAt()
    // handles.
    const int cellWidth = (size.width / k - 16) / 8, cellHeight = (size.height / k - 16) / 8;
    cellWidth_ = cellWidth * k;
    cellHeight_ = cellHeight * k;
    glowOffsetX_ = ((glow ? glow->width() / k / 2 : 0) - cellWidth / 2) * k;
    glowOffsetY_ = ((glow ? glow->height() / k / 2 : 0) - cellWidth / 2) * k;
    // Comes last because the window is visible from the start and paint() needs the cell sizes and
    // glow offsets.
    create("Display Shape", {x, y, size.width, size.height}, true);
}

QoShapePad::~QoShapePad() { destroyWindow(); }

void QoShapePad::setPosition(int x, int y)
{
    selection_ = {x, y};
    invalidate(false);
}

Point QoShapePad::cellAt(Point p) const
{
    // A pad too small for cells has one cell.
    int col = cellWidth_ > 0 ? (p.x - 6 * scale_) / cellWidth_ : 0;
    // With 40-pixel cells at scale 1, y = 50 gives row 43 / 40 = 1, hence y 6 in the selection.
    // Points outside the grid clamp to the border cells.
    int row = cellHeight_ > 0 ? (p.y - 7 * scale_) / cellHeight_ : 0;
    return {std::clamp(col, 0, 7), std::clamp(7 - row, 0, 7)};
}

void QoShapePad::paint(Image& target)
{
    const int cw = cellWidth_, ch = cellHeight_, r = 7 - selection_.y, k = scale_;
    Image picture(width_, height_);
    if (background_)
        blit(picture, 0, 0, *background_);
    // The source rectangle moves along with the selection, at a constant distance from the target,
    // so the highlight image spans the grid rather than holding a single cell.
    if (highlight_)
        blit(picture, cw * selection_.x + 4 * k, ch * r + 5 * k, cw + 6 * k, ch + 6 * k, *highlight_,
             cw * selection_.x - k, ch * r - k, RasterOp::Copy);
    // Places the glow's middle on the cell's middle. For x with 40-pixel cells, a 600-pixel glow
    // and column 3: the offset is 280, sx is 152, and picture column 148 shows glow column 300.
    const int sx = glowOffsetX_ - cw * selection_.x - 8 * k, sy = glowOffsetY_ - ch * r - 9 * k;
    // The mask goes first; applied afterwards, And would cut into the glow.
    if (glowMask_)
        blit(picture, 0, 0, width_, width_, *glowMask_, sx, sy, RasterOp::And);
    if (glow_)
        blit(picture, 0, 0, width_, width_, *glow_, sx, sy, RasterOp::Screen);
    blit(target, 0, 0, picture);
}

void QoShapePad::notify()
{
    event_ = {selection_.x, selection_.y};
    sendCommand(event_);
}

std::int32_t QoShapePad::key(int k)
{
    switch (k) {
    case VirtualKey::Left: selection_.x = std::clamp(selection_.x - 1, 0, 7); break;
    case VirtualKey::Right: selection_.x = std::clamp(selection_.x + 1, 0, 7); break;
    case VirtualKey::Up: selection_.y = std::clamp(selection_.y + 1, 0, 7); break;
    case VirtualKey::Down: selection_.y = std::clamp(selection_.y - 1, 0, 7); break;
    default: return 1;
    }
    // Sent even when the clamp left the selection at the border unchanged.
    notify();
    invalidate(false);
    return 1;
}

std::int32_t QoShapePad::press(const Message& m)
{
    const Point p = m.point;
    const int left = cellWidth_ * selection_.x, top = cellHeight_ * (6 - selection_.y);
    const int grab = kGrabBox * scale_;
    if (left < p.x && p.x < left + grab && top < p.y && p.y < top + grab) {
        // The capture keeps moves coming when the pointer leaves the pad. The selection stays put
        // until move() finds another cell.
        system().setCapture(*window());
        dragging_ = true;
        return 1;
    }
    // A jump does not start a drag: dragging_ stays false, so later moves are ignored until a
    // press grabs the selection.
    Point cell = cellAt(p);
    selection_ = cell;
    notify();
    invalidate(false);
    return 1;
}

std::int32_t QoShapePad::move(const Message& m)
{
    if (dragging_) {
        Point cell = cellAt(m.point);
        if (cell != selection_) {
            selection_ = cell;
            notify();
            invalidate(false);
        }
    }
    return 1;
}

std::int32_t QoShapePad::release(const Message&)
{
    if (dragging_) {
        system().releaseCapture();
        // Repeats the last position even if nothing moved, and dragging() is still true while the
        // parent handles it.
        notify();
        dragging_ = false;
    }
    return 1;
}

} // namespace qo
