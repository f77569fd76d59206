// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Colours and the shared logical palette.
//
// A Colour is 0x00BBGGRR for a plain RGB colour, or kPaletteIndexFlag | index for "entry
// `index` of the palette in use": the artwork's 8-bit bitmaps come with a colour table, and the
// controls draw their text and lines in its colours. The display is true colour, so the table is
// only looked up.
#pragma once

#include <array>
#include <cstdint>

namespace qo {

using Colour = std::uint32_t;

constexpr Colour kPaletteIndexFlag = 0x01000000u;

constexpr Colour rgb(unsigned r, unsigned g, unsigned b) { return Colour(r | (g << 8) | (b << 16)); }
constexpr Colour paletteIndex(unsigned index) { return kPaletteIndexFlag | (index & 0xFFFFu); }

struct Palette {
    std::array<std::uint32_t, 256> entries{}; // 0x00RRGGBB
    int count = 0;
};

// The pixel value (0x00RRGGBB) a colour stands for; a palette-relative colour without a
// palette, or past its end, is entry 0 of the system's, black.
inline std::uint32_t pixelOf(Colour c, const Palette* palette)
{
    if ((c >> 24) == 0x01) {
        unsigned index = c & 0xFFFFu;
        return palette && int(index) < palette->count ? palette->entries[index] : 0u;
    }
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

} // namespace qo
