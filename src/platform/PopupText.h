// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Text for the window system's own popups (menus, help and warning boxes): one sans-serif face
// at a fixed pixel size, drawn with cairo into an image, and word wrapping.
#pragma once

#include "platform/Image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qo {

class PopupText {
public:
    explicit PopupText(double pixelSize = 12.0, bool bold = false) : size_(pixelSize), bold_(bold) {}

    double width(std::string_view text) const;
    int lineHeight() const; // ascent plus descent, rounded up
    int ascent() const;
    // Draws `text` with its top-left at (x, y), in colour `rgb` (0x00RRGGBB).
    void draw(Image& target, double x, double y, std::string_view text, std::uint32_t rgb) const;
    // Splits `text` into lines no wider than maxWidth where it can (a single word may be wider);
    // a line feed always breaks.
    std::vector<std::string> wrap(std::string_view text, double maxWidth) const;

private:
    double size_;
    bool bold_;
};

// Plain shapes for the popups.
void fillRect(Image& target, Rect r, std::uint32_t rgb);
void frameRect(Image& target, Rect r, std::uint32_t rgb); // one pixel inside r

} // namespace qo
