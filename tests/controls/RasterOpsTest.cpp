// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The screen operation a light is laid over a picture with: exact over black and under black,
// white stays white, and a brighter light never gives a darker pixel (OR's carried bits did,
// and drew rings of other hues across a smooth glow).
#include "controls/RasterOps.h"

#include <gtest/gtest.h>

using namespace qo;

namespace {

std::uint32_t screened(std::uint32_t picture, std::uint32_t light)
{
    Image d(1, 1), s(1, 1);
    d.setPixel(0, 0, picture);
    s.setPixel(0, 0, light);
    blit(d, 0, 0, s, RasterOp::Screen);
    return d.pixel(0, 0);
}

TEST(RasterOps, ScreenIsExactAtItsEnds)
{
    struct Case {
        std::uint32_t picture, light, shown;
    } cases[] = {
        {0x000000, 0xFFB340, 0xFFB340}, // a light over black is itself
        {0x241000, 0x000000, 0x241000}, // no light leaves the picture
        {0xFFFFFF, 0x123456, 0xFFFFFF}, // white stays white
        {0x808080, 0x808080, 0xC0C0C0}, // two halves give three quarters
        {0xFF0000, 0x0000FF, 0xFF00FF}, // channels apart
    };
    for (const Case& c : cases)
        EXPECT_EQ(screened(c.picture, c.light), c.shown) << std::hex << c.picture << " " << c.light;
}

TEST(RasterOps, ScreenBrightensSteadilyWithTheLight)
{
    // The pad's own colours under its glow: dark cells, the axis marks, the lit cells.
    for (std::uint32_t picture : {0x241000u, 0x2C3238u, 0xFFB340u, 0x000000u}) {
        std::uint32_t before = screened(picture, 0);
        for (std::uint32_t level = 1; level < 256; ++level) {
            const std::uint32_t now = screened(picture, level * 0x010101u);
            for (int shift : {16, 8, 0}) {
                const std::uint32_t a = (before >> shift) & 0xFF, b = (now >> shift) & 0xFF;
                ASSERT_GE(b, a) << std::hex << picture << " at light " << level;
                ASSERT_GE(b, (picture >> shift) & 0xFF);
            }
            before = now;
        }
    }
}

} // namespace
