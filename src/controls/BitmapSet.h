// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's bitmaps: 8-bit device-independent bitmaps with colour tables, loaded from the
// module's resources into true-colour images, with one palette built from the first bitmap's
// colour table that every control receives.
#pragma once

#include "platform/Image.h"
#include "platform/Palette.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qo {

// Where bitmap resources come from: the bytes of resource `id` drawn at `scale` (1, or 2 for
// the set twice as fine), empty when there is none.
using BitmapFinder = std::span<const std::uint8_t> (*)(int id, int scale);

class BitmapSet {
public:
    // Loads the listed ids of the set at `scale` in order; a missing first bitmap loads nothing
    // at all.
    BitmapSet(std::span<const int> ids, BitmapFinder find, int scale = 1);
    explicit BitmapSet(std::span<const int> ids, int scale = 1); // from the module's resources

    const Image* bitmap(int id) const; // the first list position holding id; null otherwise
    const Palette* palette() const { return hasPalette_ ? &palette_ : nullptr; }
    int count() const { return int(ids_.size()); }

private:
    std::vector<int> ids_;
    std::vector<std::unique_ptr<Image>> bitmaps_;
    Palette palette_;
    bool hasPalette_ = false;
};

// An 8-bit DIB (a BMP file or a bare 40-byte-header bitmap) made true-colour with its own
// colour table; null when the bytes are not such a bitmap.
std::unique_ptr<Image> decodeDib(std::span<const std::uint8_t> bytes);
// The colour table of such a bitmap as a palette; false when there is none.
bool dibPalette(std::span<const std::uint8_t> bytes, Palette& palette);

// Copies the whole bitmap to the origin of the target.
void drawBitmap(Image& target, const Image* bitmap, const Palette* palette);

} // namespace qo
