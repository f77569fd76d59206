// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The raster operations the controls compose their pictures with: copy, AND with a mask, OR of
// a sprite (a mask is white where the sprite is transparent and black where it is opaque; the
// sprite is black outside its shape), a light screened over the picture, and the two focus
// rectangles. Everything clips to both images.
#pragma once

#include "platform/Image.h"

namespace qo {

// Screen: each channel becomes 1 - (1 - d)(1 - s), so a light over black is itself and over
// colour brightens it toward white, never shifting its hue the way OR's carried bits do.
enum class RasterOp { Copy, And, Or, Screen };

// Combines the w × h block of `src` at (sx, sy) into `dst` at (dx, dy).
void blit(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy, RasterOp op);

// The whole of `src` to (dx, dy).
inline void blit(Image& dst, int dx, int dy, const Image& src, RasterOp op = RasterOp::Copy)
{
    blit(dst, dx, dy, src.width(), src.height(), src, 0, 0, op);
}

// A 1-pixel rectangle outline from (left, top) to (right − 1, bottom − 1), every other pixel
// inverted: the system focus rectangle.
void invertDottedRect(Image& dst, int left, int top, int right, int bottom);
// The same outline drawn with a black dotted pen.
void drawDottedRect(Image& dst, int left, int top, int right, int bottom);

} // namespace qo
