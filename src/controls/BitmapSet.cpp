// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BitmapSet.h"

#include "controls/RasterOps.h"
#include "resources/ModuleResources.h"

namespace qo {

namespace {

// Turns 8-bit bitmaps with colour tables into true-colour images and palettes. decodeDib and
// dibPalette both go through parse, which checks the sizes against the bytes before it sets the
// table and pixel pointers, so the loops after it need no bounds checks on the bytes. Those
// pointers lead into the caller's bytes and copy nothing. BitmapSet asks its finder for each id at
// one scale and keeps the images at the same positions as the ids.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// The top byte is made unsigned before its shift, since 0x80 or more shifted by 24 does not fit a
// signed int.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// The parts of an uncompressed 8-bit bottom-up bitmap, all checked against the bytes.
struct Dib {
    int width = 0;
    int height = 0;
    int colours = 0;
    const std::uint8_t* table = nullptr;
    const std::uint8_t* bits = nullptr;
    std::size_t stride = 0;
};

bool parse(std::span<const std::uint8_t> bytes, Dib& dib)
{
    std::size_t start = 0;
    if (bytes.size() >= kFileHeaderSize && bytes[0] == 'B' && bytes[1] == 'M')
        start = kFileHeaderSize;
    if (bytes.size() < start + kInfoHeaderSize)
        return false;
    const std::uint8_t* h = bytes.data() + start;
    std::uint32_t headerSize = le32(h);
    std::int32_t width = std::int32_t(le32(h + 4)), height = std::int32_t(le32(h + 8));
    std::uint16_t bitCount = le16(h + 14);
    std::uint32_t compression = le32(h + 16);
    // A negative height, which marks a top-down bitmap, is refused. The limit of 16384 each way
    // keeps stride times height at or below 268435456, so the size sum below cannot overflow.
    if (headerSize != kInfoHeaderSize || bitCount != 8 || compression != 0 || width <= 0 || height <= 0 ||
        width > 16384 || height > 16384)
        return false;
    std::uint32_t used = le32(h + 32);
    // A count of 0 means the full table of 256, and a count above 256 is held to it.
    dib.colours = used == 0 || used > 256 ? 256 : int(used);
    dib.width = width;
    dib.height = height;
    // Rows are padded to a multiple of 4 bytes: width 5 gives (5 + 3) & ~3 = 8.
    dib.stride = (std::size_t(width) + 3) & ~std::size_t(3);
    // The pixels are taken to follow the table directly: a file with 256 colours has its table at
    // 54 and its pixels at 54 + 1024 = 1078.
    std::size_t tableAt = start + kInfoHeaderSize, bitsAt = tableAt + std::size_t(dib.colours) * 4;
    if (bytes.size() < bitsAt + dib.stride * std::size_t(height))
        return false;
    dib.table = bytes.data() + tableAt;
    dib.bits = bytes.data() + bitsAt;
    return true;
}

std::uint32_t tableColour(const Dib& dib, int index)
{
    // A pixel may name a colour past a short table; it comes out black instead of reading pixel
    // bytes as a colour.
    if (index >= dib.colours)
        return 0;
    const std::uint8_t* q = dib.table + index * 4; // blue, green, red, reserved
    return (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[1]) << 8) | q[0];
}

} // namespace

std::unique_ptr<Image> decodeDib(std::span<const std::uint8_t> bytes)
{
    Dib dib;
    if (!parse(bytes, dib))
        return nullptr;
    auto image = std::make_unique<Image>(dib.width, dib.height);
    for (int y = 0; y < dib.height; ++y) {
        // The rows are stored bottom-up: with height 3, row 0 of the image comes from stored row
        // 2.
        const std::uint8_t* src = dib.bits + dib.stride * std::size_t(dib.height - 1 - y);
        std::uint32_t* dst = image->row(y);
        for (int x = 0; x < dib.width; ++x)
            dst[x] = tableColour(dib, src[x]);
    }
    image->pixelsChanged();
    return image;
}

bool dibPalette(std::span<const std::uint8_t> bytes, Palette& palette)
{
    Dib dib;
    if (!parse(bytes, dib))
        return false;
    palette.count = dib.colours;
    for (int i = 0; i < dib.colours; ++i)
        palette.entries[std::size_t(i)] = tableColour(dib, i);
    return true;
}

BitmapSet::BitmapSet(std::span<const int> ids, int scale) : BitmapSet(ids, moduleBitmap, scale) {}

BitmapSet::BitmapSet(std::span<const int> ids, BitmapFinder find, int scale) : ids_(ids.begin(), ids.end())
{
    // Sized before any loading, so bitmap() finds a null at each position when the first resource
    // is missing; a later one that fails to decode leaves a null at its own position only.
    bitmaps_.resize(ids_.size());
    if (ids_.empty())
        return;
    std::span<const std::uint8_t> first = find(ids_.front(), scale);
    if (first.empty())
        return;
    hasPalette_ = dibPalette(first, palette_);
    for (std::size_t i = 0; i < ids_.size(); ++i)
        bitmaps_[i] = decodeDib(find(ids_[i], scale));
}

const Image* BitmapSet::bitmap(int id) const
{
    for (std::size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id)
            return bitmaps_[i].get();
    return nullptr;
}

// The palette goes unused because the pixels are already true colour; a null bitmap draws nothing.
void drawBitmap(Image& target, const Image* bitmap, const Palette*)
{
    if (bitmap)
        blit(target, 0, 0, *bitmap);
}

} // namespace qo
