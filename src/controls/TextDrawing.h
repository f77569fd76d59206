// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One line of text into an image, placed by the customary text-format flags.
#pragma once

#include "controls/Font.h"
#include "platform/Image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qo {

namespace TextFormat {
constexpr std::uint32_t Left = 0x0;
constexpr std::uint32_t Center = 0x1;
constexpr std::uint32_t Right = 0x2;
constexpr std::uint32_t VCenter = 0x4;
constexpr std::uint32_t Bottom = 0x8;
constexpr std::uint32_t SingleLine = 0x20;
constexpr std::uint32_t NoClip = 0x100;
} // namespace TextFormat

// Draws `text` in `box` with the font's cell height, in colour `pixel` (0x00RRGGBB), on a
// transparent background; clipped to the box unless the format has NoClip.
void drawText(Image& target, const Font& font, std::string_view text, Rect box, std::uint32_t format,
              std::uint32_t pixel);

// The same at `sizeScale` times the font's size, except that text whose ink would leave `room`
// is drawn at the largest smaller size whose ink fits the room's size, and moved into the room
// where it still sticks out: a line is made to fit, never cut off.
void drawFittedText(Image& target, const Font& font, std::string_view text, Rect box, std::uint32_t format,
                    std::uint32_t pixel, Rect room, double sizeScale = 1.0);

// The largest fraction of the font's size (in quarter pixels, down to half the size) at which
// the ink of every one of `texts`, placed in `box` by `format`, stays inside `room`: one size
// for all the values a read-out can show.
double fittingTextScale(const Font& font, const std::vector<std::string>& texts, Rect box, std::uint32_t format,
                        Rect room);

// Width of `text` in pixels with the font.
double textWidth(const Font& font, std::string_view text);

} // namespace qo
