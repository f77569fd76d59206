// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/RasterOps.h"

#include <algorithm>

namespace qo {

namespace {

// Blends the three colour channels separately and leaves the top byte of the result zero, whatever
// d and s held there. With both channels at 128, 127 * 127 + 127 = 16256, which divides to 63,
// giving 192.
std::uint32_t screen(std::uint32_t d, std::uint32_t s)
{
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t a = (d >> shift) & 0xFF, b = (s >> shift) & 0xFF;
        // Adding 127 rounds the division to nearest; a source channel of 0 leaves the destination
        // channel exactly as it was.
        out |= (255 - ((255 - a) * (255 - b) + 127) / 255) << shift;
    }
    return out;
}

} // namespace

void blit(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy, RasterOp op)
{
    if (dst.empty() || src.empty())
        return;
    // Clip the block against the source, then against the destination.
    if (sx < 0) {
        // sx = -3 with w = 10 leaves 7 columns, starting 3 pixels further right in dst.
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    // Runs after the source clip, which may have raised dx; sx only grows here, so it stays
    // non-negative.
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    // An origin past the right edge makes w negative, which the test below rejects.
    w = std::min({w, src.width() - sx, dst.width() - dx});
    h = std::min({h, src.height() - sy, dst.height() - dy});
    if (w <= 0 || h <= 0)
        return;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = src.row(sy + y) + sx;
        std::uint32_t* d = dst.row(dy + y) + dx;
        switch (op) {
        case RasterOp::Copy: std::copy(s, s + w, d); break;
        case RasterOp::And:
            for (int x = 0; x < w; ++x)
                d[x] &= s[x];
            break;
        case RasterOp::Or:
            for (int x = 0; x < w; ++x)
                d[x] |= s[x];
            break;
        case RasterOp::Screen:
            for (int x = 0; x < w; ++x)
                d[x] = screen(d[x], s[x]);
            break;
        }
    }
    dst.pixelsChanged();
}

namespace {

// Walks clockwise and visits each pixel once, so an inverting plot never undoes itself. The step
// count runs on across corners: a 4 by 3 rectangle has 10 outline pixels and plots 5.
template <class Plot> void outline(int left, int top, int right, int bottom, Plot plot)
{
    if (right <= left || bottom <= top)
        return;
    int step = 0;
    auto dot = [&](int x, int y) {
        if ((step++ & 1) == 0)
            plot(x, y);
    };
    for (int x = left; x < right; ++x)
        dot(x, top);
    for (int y = top + 1; y < bottom; ++y)
        dot(right - 1, y);
    // Without the second condition a one-row rectangle would retrace its top side.
    for (int x = right - 2; x >= left && bottom - 1 > top; --x)
        dot(x, bottom - 1);
    for (int y = bottom - 2; y > top && right - 1 > left; --y)
        dot(left, y);
}

} // namespace

void invertDottedRect(Image& dst, int left, int top, int right, int bottom)
{
    outline(left, top, right, bottom, [&](int x, int y) { dst.setPixel(x, y, ~dst.pixel(x, y)); });
}

void drawDottedRect(Image& dst, int left, int top, int right, int bottom)
{
    outline(left, top, right, bottom, [&](int x, int y) { dst.setPixel(x, y, 0); });
}

} // namespace qo
