// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpFile.h"

#include <cstdio>

namespace artgen {

namespace {

// Low byte first whatever the host's byte order; bits above the low 16 are dropped.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

} // namespace

bool writeBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& indices,
              const ColourTable& table)
{
    // Rows are padded to a multiple of four bytes: a width of 41 gives 44, and 44 stays 44.
    const std::uint32_t stride = (std::uint32_t(width) + 3) & ~3u;
    // The pixels start after both headers and the table, at 14 + 40 + 1024 = 1078.
    const std::uint32_t bitsAt = 14 + 40 + 256 * 4, bitsSize = stride * std::uint32_t(height);
    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, bitsAt + bitsSize);
    put32(b, 0);
    put32(b, bitsAt);
    put32(b, 40);
    put32(b, std::uint32_t(width));
    put32(b, std::uint32_t(height)); // positive: bottom-up
    put16(b, 1);
    put16(b, 8);
    put32(b, 0); // uncompressed
    put32(b, bitsSize);
    put32(b, 2835); // 72 dpi
    put32(b, 2835);
    put32(b, 256);
    put32(b, 0);
    // bitsAt counts on exactly 256 entries of four bytes here.
    for (std::uint32_t c : table) {
        b.push_back(std::uint8_t(c));       // blue
        b.push_back(std::uint8_t(c >> 8));  // green
        b.push_back(std::uint8_t(c >> 16)); // red
        b.push_back(0);
    }
    // The indices come top row first, so the last row is written first; they must number at least
    // width * height.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            b.push_back(indices[std::size_t(y * width + x)]);
        for (std::uint32_t p = std::uint32_t(width); p < stride; ++p)
            b.push_back(0);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose stands first so that the file is closed even after a short write, and a failed final
    // flush also returns false.
    return std::fclose(f) == 0 && ok;
}

} // namespace artgen
