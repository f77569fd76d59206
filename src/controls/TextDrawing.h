// One line of text into an image, placed by the customary text-format flags.
#pragma once

#include "controls/Font.h"
#include "platform/Image.h"

#include <cstdint>
#include <string_view>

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

// The same, except that text whose ink would leave `room` is drawn at the largest smaller size
// whose ink fits the room's size, and moved into the room where it still sticks out: a line
// is made to fit, never cut off.
void drawFittedText(Image& target, const Font& font, std::string_view text, Rect box, std::uint32_t format,
                    std::uint32_t pixel, Rect room);

// Width of `text` in pixels with the font.
double textWidth(const Font& font, std::string_view text);

} // namespace qo
