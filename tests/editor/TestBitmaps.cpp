// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TestBitmaps.h"

#include <map>
#include <vector>

namespace qo::test {

namespace {

// Width and height are in pixels at scale 1. editorTestBitmap multiplies both by the scale before
// calling makeDib, so makeDib and entryAt only see final sizes.
struct BitmapShape {
    int id, width, height;
};

constexpr BitmapShape kShapes[] = {
    {105, 550, 250}, {106, 121, 18}, {107, 121, 18},  {108, 121, 18},  {109, 41, 15},  {110, 41, 15},  {111, 41, 15},
    {112, 57, 57},   {113, 10, 10},  {114, 10, 10},   {115, 57, 11},   {116, 143, 11}, {117, 23, 11},  {118, 23, 11},
    {119, 23, 11},   {120, 11, 23},  {121, 11, 23},   {122, 11, 55},   {123, 30, 13},  {124, 36, 19},  {125, 36, 19},
    {126, 35, 18},   {127, 35, 18},  {128, 130, 130}, {129, 130, 130}, {130, 58, 56},  {131, 58, 56},  {132, 986, 56},
    {133, 168, 54},  {134, 23, 11},  {135, 29, 13},   {136, 126, 15},  {137, 130, 15}, {138, 130, 15}, {139, 143, 11},
};

bool isMask(int id) { return id == 114 || id == 117 || id == 121 || id == 129; }

// The mask test comes first because a mask would otherwise fall through to id - 100, as 114 would
// to entry 14. Strip frames are found from the scaled width, so a frame keeps its entry at either
// scale: in bitmap 132 a frame is 986 / 17 = 58 pixels wide and x = 58 gives frame 1, entry 101;
// at scale 2 it is 116 wide and x = 116 gives the same.
unsigned entryAt(int id, int x, int width)
{
    if (isMask(id))
        return 0;
    if (id == 105)
        return kPanelEntry;
    if (id == 132)
        return diffusionFrameEntry(x / (width / 17));
    if (id == 133)
        return shapeFrameEntry(x / (width / 3));
    return unsigned(id - 100);
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

// A bare 8-bit bottom-up DIB: 40-byte header, 256-entry grey table, padded rows.
std::vector<std::uint8_t> makeDib(const BitmapShape& s)
{
    std::vector<std::uint8_t> b;
    put32(b, 40);
    put32(b, std::uint32_t(s.width));
    put32(b, std::uint32_t(s.height));
    b.push_back(1), b.push_back(0); // planes
    b.push_back(8), b.push_back(0); // bits per pixel
    for (int i = 0; i < 6; ++i)
        put32(b, 0); // compression, image size, resolution, colours used and important
    for (unsigned i = 0; i < 256; ++i)
        b.push_back(std::uint8_t(i)), b.push_back(std::uint8_t(i)), b.push_back(std::uint8_t(i)), b.push_back(0);
    // A DIB row fills whole groups of four bytes: width 121 gives a stride of 124, the last three
    // bytes zero.
    const int stride = (s.width + 3) & ~3;
    for (int row = 0; row < s.height; ++row)
        for (int x = 0; x < stride; ++x)
            b.push_back(x < s.width ? std::uint8_t(entryAt(s.id, x, s.width)) : 0);
    return b;
}

} // namespace

std::span<const std::uint8_t> editorTestBitmap(int id, int scale)
{
    // Built once, on the first call, and not changed afterwards, so the returned spans stay valid
    // until static objects are destroyed.
    static const std::map<std::pair<int, int>, std::vector<std::uint8_t>> bitmaps = [] {
        std::map<std::pair<int, int>, std::vector<std::uint8_t>> m;
        for (int k : {1, 2})
            for (const BitmapShape& s : kShapes)
                m[{s.id, k}] = makeDib({s.id, s.width * k, s.height * k});
        return m;
    }();
    // An unknown id, or a scale other than 1 or 2, gives an empty span.
    auto it = bitmaps.find({id, scale});
    return it == bitmaps.end() ? std::span<const std::uint8_t>() : std::span<const std::uint8_t>(it->second);
}

} // namespace qo::test
