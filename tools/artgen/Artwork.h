// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The 35 bitmaps of the editor, drawn with cairo in true colour before they are quantised.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Picture {
    int id;
    std::string name;
    int width, height;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, top row first
    bool ownTable;                     // quantised to a table of its own, not the shared one
};

// The set at `scale` (1 or 2) device pixels to the panel's pixel: the same drawing, each picture
// `scale` times as wide and high.
std::vector<Picture> drawArtwork(int scale);

// The fixed entries of the shared colour table: what masks, sprites and the editor's texts
// depend on (the editor names its text colours by table index).
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr std::uint32_t kLineText = 0xFFB340;    // entry 158: the information lines, the pre-delay
constexpr std::uint32_t kVersionText = 0x8A9098; // entry 21: the version on the name strip
struct FixedEntry {
    int index;
    std::uint32_t rgb;
};
constexpr FixedEntry kFixedEntries[] = {{0, kBlack}, {21, kVersionText}, {158, kLineText}, {255, kWhite}};

} // namespace artgen
