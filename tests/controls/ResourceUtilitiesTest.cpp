// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlFixture.h"

#include "controls/BitmapSet.h"
#include "controls/FileVersionInfo.h"
#include "controls/Font.h"
#include "controls/HelpFile.h"
#include "controls/MenuWrapping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace qo;
using namespace qo::test;

namespace {

// A 2 × 2 8-bit bottom-up BMP: bottom row indices {1, 2}, top row {3, 0}.
std::vector<std::uint8_t> tinyBmp(std::uint8_t red = 0xFF)
{
    // The parts are a 14-byte file header, a 40-byte info header, 256 table entries of 4 bytes and
    // two rows of 4 bytes, 1086 bytes in all. Fields not written below stay 0, which for the
    // compression field means plain, unpacked rows.
    std::vector<std::uint8_t> b(14 + 40 + 256 * 4 + 8, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = std::uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, std::uint32_t(b.size()));
    // The pixels start at 1078, right after the table; the bits pointer below has to use the same
    // offset.
    put32(10, 14 + 40 + 1024);
    put32(14, 40);
    put32(18, 2);
    // A positive height is what makes the rows run bottom-up.
    put32(22, 2);
    b[26] = 1;
    b[28] = 8;
    // A table entry is stored blue, green, red, reserved, so entry 1 has its red at byte 6, while
    // a decoded pixel reads 0xRRGGBB. Entry 0 stays zero and is black.
    std::uint8_t* table = b.data() + 54;
    table[1 * 4 + 2] = red;  // 1: red
    table[2 * 4 + 1] = 0xFF; // 2: green
    table[3 * 4 + 0] = 0xFF; // 3: blue
    std::uint8_t* bits = b.data() + 54 + 1024;
    bits[0] = 1;
    bits[1] = 2; // bottom row, padded to 4
    bits[4] = 3;
    bits[5] = 0;
    return b;
}

// fakeFinder hands out spans into these vectors, so a test fills them before it builds a set and
// leaves them alone while the spans are in use. An id other than 1 or 2 gives an empty span, which
// stands for a missing resource.
std::vector<std::uint8_t> gFirst, gOther;
std::span<const std::uint8_t> fakeFinder(int id, int)
{
    if (id == 1)
        return gFirst;
    if (id == 2)
        return gOther;
    return {};
}

using Resources = ControlFixture;

} // namespace

TEST_F(Resources, DibsDecodeBottomUpWithTheirOwnTable)
{
    auto image = decodeDib(tinyBmp());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 1), 0xFF0000u);
    EXPECT_EQ(image->pixel(1, 1), 0x00FF00u);
    EXPECT_EQ(image->pixel(0, 0), 0x0000FFu);
    auto bytes = tinyBmp();
    EXPECT_FALSE(decodeDib(std::span(bytes).first(bytes.size() - 5))); // truncated pixels
    bytes[28] = 24;
    EXPECT_FALSE(decodeDib(bytes)); // not 8-bit
    EXPECT_FALSE(decodeDib({}));
}

TEST_F(Resources, SetTakesThePaletteFromTheFirstAndFindsTheFirstListing)
{
    gFirst = tinyBmp(0xFF);
    gOther = tinyBmp(0x80);
    // The two bitmaps differ in table entry 1, 0xFF0000 against 0x800000, so the checks can tell
    // whose table was used: the palette comes from bitmap 1, yet bitmap 2 decodes with its own. Id
    // 99 is listed without data, and 2 is listed twice.
    const int ids[] = {1, 2, 99, 2};
    BitmapSet set(ids, fakeFinder);
    ASSERT_NE(set.palette(), nullptr);
    EXPECT_EQ(set.palette()->count, 256);
    EXPECT_EQ(set.palette()->entries[1], 0xFF0000u);
    EXPECT_EQ(set.bitmap(2)->pixel(0, 1), 0x800000u); // its own table
    EXPECT_EQ(set.bitmap(99), nullptr);
    EXPECT_EQ(set.bitmap(7), nullptr);
    // A missing first bitmap leaves the whole set empty: even bitmap 1, whose data is there, is
    // not found afterwards.
    const int missingFirst[] = {99, 1};
    BitmapSet none(missingFirst, fakeFinder);
    EXPECT_EQ(none.palette(), nullptr);
    EXPECT_EQ(none.bitmap(1), nullptr);
}

TEST_F(Resources, LongMenusWrapIntoColumns)
{
    hl.setScreen({800, 600}, 19); // 31 rows: a column per 27 items
    Menu menu;
    for (int i = 1; i <= 60; ++i)
        appendMenuItemWrapped(menu, i, "item", hl);
    // The menu counts items from 0 and the list below from 1. With 27 items to a column the breaks
    // fall at 28 and 55; the next would be at 82, past the 60 items.
    std::vector<int> breaks;
    for (int i = 0; i < menu.itemCount(); ++i)
        if (menu.item(i).columnBreak)
            breaks.push_back(i + 1);
    EXPECT_EQ(breaks, (std::vector<int>{28, 55}));
    // 60 / 19 gives 3 rows, and taking four off, as 31 rows become 27 items, would leave nothing
    // to divide by. The second item already starts a new column.
    hl.setScreen({800, 60}, 19); // fewer than five rows: no division by zero
    Menu small;
    appendMenuItemWrapped(small, 1, "a", hl);
    appendMenuItemWrapped(small, 2, "b", hl);
    EXPECT_TRUE(small.item(1).columnBreak);
}

TEST_F(Resources, SharedFontIsMadeOnceAndResolvedOnlyWhenUsed)
{
    // The face and height asked for here are ignored, since the shared font exists by now: it
    // stays Arial at 11.
    const Font* font = sharedDisplayFont("Courier", 30); // attach made it already
    EXPECT_EQ(font->face(), "Arial");
    EXPECT_EQ(font->height(), 11);
    // This has to be checked before family() is called below, because asking for the family needs
    // a resolved font.
    EXPECT_FALSE(font->resolved());
    EXPECT_EQ(sharedDisplayFont("Arial", 11), font);
    EXPECT_EQ(ToolkitOptions, ToolkitOption::DialGrabAnywhere);
    const std::string& family = font->family();
    // Which of these families turns up depends on the fonts installed on the machine running the
    // test.
    EXPECT_TRUE(family == "Liberation Sans" || family == "Arimo" || family == "Arial" || family == "DejaVu Sans")
        << family;
    Font odd("No Such Face At All", 12);
    EXPECT_EQ(odd.family(), "DejaVu Sans");
}

TEST_F(Resources, HelpShowsListedControlsAsPopupsAndEverythingElseAtTheGeneralTopic)
{
    // Each row pairs a control id with a help context, and {0, 0} ends the table. Control 114 is
    // left out on purpose, to reach the general topic.
    const HelpContext table[] = {{108, 108}, {120, 120}, {0, 0}};
    std::string topics = "# comment\n@108\nMix\nMix text.\n@1000\nQo Reverb\nGeneral.\n";
    {
        // The inner scope destroys the HelpFile before the requests are read, so that its closing
        // Quit is recorded as the fourth.
        HelpFile help(root.get(), "QoReverb.hlp", table, topics);
        EXPECT_TRUE(help.path().ends_with("QoReverb.hlp"));
        HelpInfo listed{true, 108, root.get()};
        help.show(&listed);
        HelpInfo unlisted{true, 114, root.get()};
        help.show(&unlisted);
        // Id 108 is in the table, but the request is not for a window, so it too ends at topic
        // 1000.
        HelpInfo notWindow{false, 108, nullptr};
        help.show(&notWindow);
    }
    const auto& r = hl.helpRequests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].command, HelpRequest::Command::Popup);
    EXPECT_EQ(r[0].context, 108);
    EXPECT_EQ(r[0].topic, "Mix\nMix text.");
    EXPECT_EQ(r[1].command, HelpRequest::Command::Context);
    EXPECT_EQ(r[1].context, 1000);
    EXPECT_EQ(r[1].topic, "Qo Reverb\nGeneral.");
    EXPECT_EQ(r[2].context, 1000);
    EXPECT_EQ(r[3].command, HelpRequest::Command::Quit); // at destruction
}

TEST_F(Resources, TheModuleHasATopicForEveryControlAndTheGeneralOne)
{
    HelpFile help(root.get(), "QoReverb.hlp", nullptr);
    for (int id = 101; id <= 125; ++id)
        EXPECT_FALSE(help.topic(id).empty()) << id;
    EXPECT_FALSE(help.topic(1000).empty());
    EXPECT_TRUE(help.topic(126).empty());
}

TEST_F(Resources, VersionComesFromTheModuleRecord)
{
    FileVersionInfo info;
    const char* version = nullptr;
    ASSERT_EQ(info.fileVersion(&version), 1);
    EXPECT_STREQ(version, "1.5");
    // The language is in the high half and the code page in the low half. The same eight hex
    // digits name the string block in the record below.
    EXPECT_EQ(info.translation(), 0x040904B0u);
    FileVersionInfo empty("");
    EXPECT_EQ(empty.fileVersion(&version), 0);
    // The version string is present, but nothing says which translation to look under, so the
    // lookup fails instead of guessing the block.
    FileVersionInfo noTranslation("\\StringFileInfo\\040904b0\\FileVersion=9\n");
    EXPECT_EQ(noTranslation.fileVersion(&version), 0);
}

TEST_F(Resources, TheModuleCarriesThe35BitmapsAtTheirSizes)
{
    struct Size2 {
        int id, w, h;
    } sizes[] = {
        {105, 550, 250}, {106, 121, 18}, {107, 121, 18}, {108, 121, 18}, {109, 41, 15},  {110, 41, 15},
        {111, 41, 15},   {112, 57, 57},  {113, 10, 10},  {114, 10, 10},  {115, 57, 11},  {116, 143, 11},
        {117, 23, 11},   {118, 23, 11},  {119, 23, 11},  {120, 11, 23},  {121, 11, 23},  {122, 11, 55},
        {123, 30, 13},   {124, 36, 19},  {125, 36, 19},  {126, 35, 18},  {127, 35, 18},  {128, 130, 130},
        {129, 130, 130}, {130, 58, 56},  {131, 58, 56},  {132, 986, 56}, {133, 168, 54}, {134, 23, 11},
        {135, 29, 13},   {136, 126, 15}, {137, 130, 15}, {138, 130, 15}, {139, 143, 11},
    };
    std::vector<int> ids;
    for (auto s : sizes)
        ids.push_back(s.id);
    // Id 140 has no bitmap in the module. Listed last, it shows that a missing later entry does
    // not spoil the ones before it.
    ids.push_back(140);
    BitmapSet set(ids);
    int loaded = 0;
    for (auto s : sizes) {
        const Image* image = set.bitmap(s.id);
        ASSERT_NE(image, nullptr) << s.id;
        EXPECT_EQ(image->size(), (Size{s.w, s.h})) << s.id;
        ++loaded;
    }
    EXPECT_EQ(loaded, 35);
    EXPECT_EQ(set.bitmap(140), nullptr);
    // The editor names its text colours by table entry.
    ASSERT_NE(set.palette(), nullptr);
    EXPECT_EQ(set.palette()->entries[0], 0x000000u);
    EXPECT_EQ(set.palette()->entries[255], 0xFFFFFFu);
    EXPECT_NE(set.palette()->entries[158], set.palette()->entries[0]);
    EXPECT_NE(set.palette()->entries[21], set.palette()->entries[0]);
}

TEST_F(Resources, MasksAreBlackOnlyWhereTheirSpritesAreDrawn)
{
    // 105 belongs to no pair; it is listed first because a set takes its palette from its first
    // bitmap.
    const int ids[] = {105, 113, 114, 117, 119, 120, 121, 128, 129};
    BitmapSet set(ids);
    struct Pair {
        int sprite, mask;
    } pairs[] = {{113, 114}, {119, 117}, {120, 121}, {128, 129}};
    for (auto p : pairs) {
        const Image& s = *set.bitmap(p.sprite);
        const Image& m = *set.bitmap(p.mask);
        int opaque = 0;
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x) {
                // A mask pixel is either black or white; an in-between grey would let part of the
                // background through a bitwise mask.
                std::uint32_t mp = m.pixel(x, y);
                ASSERT_TRUE(mp == 0 || mp == 0xFFFFFF) << p.mask;
                // Where the mask is white the sprite has to be black, so that combining it there
                // adds nothing to the picture. Sprite 128 is exempt from this check.
                if (mp == 0xFFFFFF && p.sprite != 128) {
                    EXPECT_EQ(s.pixel(x, y), 0u) << p.sprite << " at " << x << "," << y;
                }
                opaque += mp == 0;
            }
        // Without this, a mask that is white throughout would pass over a black sprite.
        EXPECT_GT(opaque, 0) << p.mask;
    }
}

// The knobs are drawn on whole pixels: each pixel of the set twice as fine is, away from the
// rounded corners, the pixel of scale 1 it doubles, so the grip line and the outline look the
// same at both scales (half-covered pixels at scale 1 made the line read as two).
TEST_F(Resources, KnobsAtScaleTwoDoubleTheirScaleOnePixels)
{
    constexpr int kCorner = 3, kTolerance = 24;
    const int ids[] = {117, 118, 119, 120, 121, 134};
    const BitmapSet one(ids, 1), two(ids, 2);
    for (int id : ids) {
        const Image& a = *one.bitmap(id);
        const Image& b = *two.bitmap(id);
        ASSERT_EQ(b.size(), (Size{2 * a.width(), 2 * a.height()})) << id;
        int worst = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const int X = x / 2, Y = y / 2;
                // A pixel is skipped when it is near an edge in both directions, so the straight
                // edges are still compared. For a knob 23 wide, the corner columns are 0 to 2 and
                // 20 to 22.
                if ((X < kCorner || X >= a.width() - kCorner) && (Y < kCorner || Y >= a.height() - kCorner))
                    continue;
                for (int shift : {16, 8, 0}) {
                    const int p = int(a.pixel(X, Y) >> shift & 0xFF), q = int(b.pixel(x, y) >> shift & 0xFF);
                    // Keeping the largest difference gives one failure per knob instead of one per
                    // pixel.
                    worst = std::max(worst, std::abs(p - q));
                }
            }
        EXPECT_LE(worst, kTolerance) << id;
    }
}

// The glow twice as fine is centred where the glow of scale 1 is, on the middle of its centre
// pixel (65 of 130): between its own middle four pixels (130 and 131 of 260), alike in every
// direction, its ramp changing from pixel to pixel.
TEST_F(Resources, TheFineGlowIsCentredWhereTheGlowOfScaleOneIs)
{
    const int ids[] = {128};
    const BitmapSet one(ids, 1), two(ids, 2);
    const Image& glow = *two.bitmap(128);
    const int n = glow.width(), centre = 2 * (one.bitmap(128)->width() / 2) + 1; // between centre - 1 and centre
    ASSERT_EQ(n, 2 * one.bitmap(128)->width());
    // With n = 260 and centre = 131, i runs to 128 and the mirrored column 130 - i goes down to 2,
    // so both reads stay inside the image. Columns 0 and 1 have no partner and are not compared.
    for (int y = 0; y < n; ++y)
        for (int i = 0; centre + i < n; ++i) {
            ASSERT_EQ(glow.pixel(centre + i, y), glow.pixel(centre - 1 - i, y)) << i << "," << y;
            // Swapping x and y must change nothing either; together with the left-right mirror
            // this ties the vertical direction to the horizontal one.
            ASSERT_EQ(glow.pixel(centre + i, y), glow.pixel(y, centre + i)) << i << "," << y;
        }
    EXPECT_NE(glow.pixel(centre + 8, centre), glow.pixel(centre + 9, centre)) << "a doubled ramp";
}
