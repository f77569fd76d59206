// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One colour table for a set of pictures (median cut, weighted by pixel counts, around fixed
// entries), and the pictures' pixels as indices into it.
#pragma once

#include "Artwork.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace artgen {

using ColourTable = std::array<std::uint32_t, 256>;

ColourTable buildTable(std::span<const Picture* const> pictures, std::span<const FixedEntry> fixed);

// Each pixel as the index of its nearest table entry.
std::vector<std::uint8_t> indexPixels(const Picture& picture, const ColourTable& table);

} // namespace artgen
