// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A true-colour pixel store: the off-screen images controls compose into, the bitmaps they are
// composed from, and the backing store of a window. Pixels are 0x00RRGGBB; the store is a cairo
// image surface so that text and shapes can be drawn into it with cairo as well.
#pragma once

#include "platform/Geometry.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace qo {

class Image {
public:
    Image() = default;
    Image(int width, int height); // black; an empty image when either side is not positive
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {width_, height_}; }
    bool empty() const { return surface_ == nullptr; }

    std::uint32_t pixel(int x, int y) const; // 0 outside the image
    void setPixel(int x, int y, std::uint32_t rgb);
    void fill(std::uint32_t rgb);
    Image clone() const;

    // Direct row access for raster operations: call pixelsChanged() after writing through it,
    // before cairo draws into the image again.
    std::uint32_t* row(int y);
    const std::uint32_t* row(int y) const;
    void pixelsChanged();

    // For cairo drawing: flushes pending pixel writes first.
    cairo_surface_t* surface();

    bool writePng(const char* path) const;

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0; // in pixels
};

} // namespace qo
