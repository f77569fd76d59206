// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Image.h"

#include <cairo.h>

#include <cstring>
#include <utility>

namespace qo {

// Keeps a cairo RGB24 surface that is written both by cairo and directly as 32-bit pixels, and
// holds the two in step. Direct access starts with row(), which flushes cairo's pending drawing,
// and ends with pixelsChanged(), which makes cairo drop what it had cached. The surface pointer
// and the dimensions change together: a failed or non-positive construction, like a move from the
// object, leaves null and zeros, so the bounds checks and fill loops then touch no pixel.
Image::Image(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    surface_ = s;
    width_ = width;
    height_ = height;
    // Cairo reports the stride in bytes; dividing by the 4 bytes of a pixel gives the step row()
    // multiplies by, which may exceed the width.
    stride_ = cairo_image_surface_get_stride(s) / 4;
    fill(0);
}

Image::~Image()
{
    if (surface_)
        cairo_surface_destroy(surface_);
}

Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)), width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)), stride_(std::exchange(other.stride_, 0))
{}

Image& Image::operator=(Image&& other) noexcept
{
    // Without this test a self-move would destroy the surface and then store the dangling pointer
    // again.
    if (this != &other) {
        if (surface_)
            cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        stride_ = std::exchange(other.stride_, 0);
    }
    return *this;
}

std::uint32_t* Image::row(int y)
{
    cairo_surface_flush(surface_);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_)) + y * stride_;
}

const std::uint32_t* Image::row(int y) const
{
    cairo_surface_flush(surface_);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_)) + y * stride_;
}

void Image::pixelsChanged()
{
    if (surface_)
        cairo_surface_mark_dirty(surface_);
}

std::uint32_t Image::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return row(y)[x] & 0xFFFFFFu;
}

void Image::setPixel(int x, int y, std::uint32_t rgb)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    row(y)[x] = rgb & 0xFFFFFFu;
    pixelsChanged();
}

void Image::fill(std::uint32_t rgb)
{
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* r = row(y);
        for (int x = 0; x < width_; ++x)
            r[x] = rgb & 0xFFFFFFu;
    }
    pixelsChanged();
}

Image Image::clone() const
{
    Image copy(width_, height_);
    // Each row is copied by its width alone, so padding at the row ends is never read.
    for (int y = 0; y < height_; ++y)
        std::memcpy(copy.row(y), row(y), std::size_t(width_) * 4);
    copy.pixelsChanged();
    return copy;
}

cairo_surface_t* Image::surface()
{
    if (surface_)
        cairo_surface_flush(surface_);
    return surface_;
}

bool Image::writePng(const char* path) const
{
    // An empty image answers false without reaching cairo.
    return surface_ && cairo_surface_write_to_png(surface_, path) == CAIRO_STATUS_SUCCESS;
}

} // namespace qo
