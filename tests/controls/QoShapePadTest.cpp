// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlFixture.h"

#include "controls/QoShapePad.h"

using namespace qo;
using namespace qo::test;

namespace {

// Tests a pad that selects one cell of an 8 x 8 grid by click, key or drag and reports it as a
// ShapeEvent. Cells are 5 pixels wide and high from (6, 7) on, with x counted from the left and y
// from the bottom, so the top row is y = 7. A press near the selected cell grabs it for dragging,
// and a press elsewhere jumps to the cell under the pointer. The glow mask is white throughout,
// which makes the glow transparent unless a test brings its own.
struct Pad : ControlFixture {
    Image background = solid(58, 56, 0x101010);
    Image highlight = solid(58, 56, 0xFFC040);
    Image glow = solid(130, 130, 0x000000);
    Image glowMask = solid(130, 130, 0xFFFFFF);
    std::unique_ptr<QoShapePad> make()
    {
        return std::make_unique<QoShapePad>(root.get(), 118, 372, 121, &background, &highlight, &glow, &glowMask,
                                            nullptr);
    }
    Point last() const
    {
        auto r = records<ShapeEvent>();
        // (-1, -1) is no cell of the grid, so a missing event fails the comparison instead of
        // reading an empty list.
        return r.empty() ? Point{-1, -1} : Point{r.back().x, r.back().y};
    }
};

} // namespace

TEST_F(Pad, ClicksJumpToTheCellClampedToTheGrid)
{
    auto pad = make();
    struct Case {
        Point at;
        Point cell;
    } cases[] = {
        {{6, 7}, {0, 7}}, {{41, 42}, {7, 0}}, {{0, 0}, {0, 7}}, {{57, 55}, {7, 0}}, {{40, 20}, {6, 5}},
    };
    // The pixel (40, 20) gives column (40 - 6) / 5 = 6 and row (20 - 7) / 5 = 2 from the top, so y
    // = 7 - 2 = 5. Pixels outside the grid, such as (0, 0), go to the nearest cell.
    for (auto c : cases) {
        // Starting from the same cell keeps each press clear of the grab box, where it would begin
        // a drag and not jump.
        pad->setPosition(3, 3);
        send(pad->window(), MessageType::LeftDown, c.at, MouseFlag::Left);
        send(pad->window(), MessageType::LeftUp, c.at, 0);
        EXPECT_EQ(pad->selection(), c.cell) << c.at.x << "," << c.at.y;
        EXPECT_EQ(last(), c.cell);
    }
    EXPECT_EQ(commands().size(), std::size(cases)); // one each, none from the releases
}

TEST_F(Pad, KeysMoveAndAlwaysNotify)
{
    auto pad = make();
    pad->setPosition(3, 7);
    // The selection is already in the top row and stays there, yet the key is reported.
    key(pad->window(), VirtualKey::Up);
    EXPECT_EQ(last(), (Point{3, 7}));
    key(pad->window(), VirtualKey::Left);
    key(pad->window(), VirtualKey::Down);
    EXPECT_EQ(last(), (Point{2, 6}));
    key(pad->window(), 'X');
    EXPECT_EQ(commands().size(), 3u);
}

TEST_F(Pad, TheGrabBoxDragsAndReportsOnlyCellChanges)
{
    auto pad = make();
    send(pad->window(), MessageType::LeftDown, {16, 16}, MouseFlag::Left);
    EXPECT_TRUE(pad->dragging());
    EXPECT_EQ(hl.capture(), pad->window());
    EXPECT_TRUE(commands().empty());
    send(pad->window(), MessageType::MouseMove, {25, 27}, MouseFlag::Left); // cell (3, 3) still
    send(pad->window(), MessageType::MouseMove, {31, 27}, MouseFlag::Left); // (5, 3)
    send(pad->window(), MessageType::MouseMove, {32, 28}, MouseFlag::Left);
    send(pad->window(), MessageType::MouseMove, {31, 12}, MouseFlag::Left); // (5, 6)
    // The release ends the drag with a report of its own, so (5, 6) arrives twice although the
    // cell did not change again.
    send(pad->window(), MessageType::LeftUp, {31, 12}, 0);
    auto r = records<ShapeEvent>();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ((Point{r[0].x, r[0].y}), (Point{5, 3}));
    EXPECT_EQ((Point{r[1].x, r[1].y}), (Point{5, 6}));
    EXPECT_EQ((Point{r[2].x, r[2].y}), (Point{5, 6}));
    EXPECT_FALSE(pad->dragging());
    EXPECT_EQ(hl.capture(), nullptr);
    // Setting the position from code moves the selection without a command.
    pad->setPosition(1, 1);
    EXPECT_EQ(commands().size(), 3u);
}

TEST_F(Pad, PaintLightsTheSelectedCellAndCentresTheGlowOnIt)
{
    Image spot(130, 130); // one bright pixel at the glow's centre, transparent elsewhere
    spot.setPixel(65, 65, 0x0000FF);
    Image spotMask = solid(130, 130, 0xFFFFFF);
    spotMask.setPixel(65, 65, 0);
    QoShapePad pad(root.get(), 118, 0, 0, &background, &highlight, &spot, &spotMask, nullptr);
    // y = 5 is row 7 - 5 = 2 from the top, and column and row are both 2, hence the 5 * 2 in each
    // coordinate below.
    pad.setPosition(2, 5); // row 2 from the top
    Image& px = paint(pad.window());
    // Black in the mask is opaque and white transparent, so of the whole glow only its centre
    // pixel can appear, and it must lie over the lit patch.
    EXPECT_EQ(px.pixel(5 * 2 + 8 + 2, 5 * 2 + 9 + 2), 0x0000FFu);
    EXPECT_EQ(px.pixel(5 * 2 + 5, 5 * 2 + 6), 0xFFC040u); // the lit patch
    EXPECT_EQ(px.pixel(5 * 2 + 3, 5 * 2 + 6), 0x101010u);
    EXPECT_EQ(px.pixel(50, 50), 0x101010u);
}
