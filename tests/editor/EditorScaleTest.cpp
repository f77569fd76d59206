// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor at scale 2: every control at twice its place and size, the pictures it paints
// itself at twice their places, and every interaction with the same outcome at both scales when
// the pointer moves the same physical distance (twice the pixels at scale 2).
#include "editor/EditorFixture.h"

#include "controls/Toolkit.h"
#include "editor/EditorLayout.h"
#include "editor/EditorScale.h"

#include <cstring>
#include <functional>
#include <string>

namespace qo::test {
namespace {

namespace Id = ControlId;

// Runs the editor at scale 1 and scale 2 and compares the two, or checks scale 2 against known
// layout places. Tests give positions in layout pixels and at() multiplies them by the scale of
// the editor now open, so one piece of test code serves both scales. openAt() replaces the editor,
// and outcome() copies out what must survive that replacement. The last test needs no editor: it
// checks the rule that picks a scale from a setting and a DPI value.
class ScaleTest : public EditorTest {
protected:
    // As library attach leaves it: dials grab anywhere.
    void SetUp() override { ToolkitOptions = ToolkitOption::DialGrabAnywhere; }
    void TearDown() override { ToolkitOptions = savedOptions; }

    // The old editor goes before the scale changes, and the scale is set before open() builds the
    // new one. The fake effect is left as it was, so a record prepared beforehand is what the new
    // editor shows.
    void openAt(int s)
    {
        editor.reset();
        scale = s;
        open();
    }
    // Initialised as the fixture is constructed, which comes before SetUp, so it holds the options
    // from before the test changed them.
    std::int32_t savedOptions = ToolkitOptions;
    Point at(int x, int y) const { return {x * scale, y * scale}; }
    void mouse(int id, MessageType type, Point p, std::uint32_t flags) { deliver(id, Message::mouse(type, p, flags)); }
    // Sends a press, a move to the midpoint, a move to the end and a release. The release drops
    // the Left flag but keeps modifiers such as Control, so a fine drag stays fine to its end.
    void drag(int id, Point from, Point to, std::uint32_t flags = MouseFlag::Left)
    {
        mouse(id, MessageType::LeftDown, from, flags);
        mouse(id, MessageType::MouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2}, flags);
        mouse(id, MessageType::MouseMove, to, flags);
        mouse(id, MessageType::LeftUp, to, flags & ~MouseFlag::Left);
    }

    // What an interaction left behind, to compare between the scales.
    struct Outcome {
        ProgramRecord record;
        std::vector<std::int32_t> indices;
        std::string lines;
        Point pad;
        bool operator==(const Outcome& o) const
        {
            // The indices compare in order and number, so an extra or missing step shows even
            // where the final record is the same.
            return std::memcmp(&record, &o.record, sizeof record) == 0 && indices == o.indices && lines == o.lines &&
                pad == o.pad;
        }
    };
    Outcome outcome() const
    {
        const auto& c = controls();
        return {working(), access.indices(),
                c.programLine->text() + "|" + c.decayLine->text() + "|" + c.sizeLine->text() + "|" +
                    c.inputDisplay->text() + "|" + c.outputDisplay->text() + "|" + c.preDelayDisplay->text(),
                c.colorPad->selection()};
    }
};

TEST_F(ScaleTest, ControlsSitAtTwiceTheirPlacesWithTwiceTheirSize)
{
    openAt(1);
    std::vector<Rect> places;
    // The rectangles are copied, as openAt(2) destroys these windows. The later comparison pairs
    // children by position in the list, so their order must not depend on the scale.
    for (Window* w : editor->window()->children())
        places.push_back(w->rect());
    openAt(2);
    EXPECT_EQ(editor->window()->rect(), (Rect{0, 0, 1100, 500}));
    const std::vector<Window*> children = editor->window()->children();
    ASSERT_EQ(children.size(), places.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Rect& p = places[i];
        EXPECT_EQ(children[i]->rect(), (Rect{2 * p.x, 2 * p.y, 2 * p.width, 2 * p.height})) << children[i]->id();
    }
    EXPECT_EQ(editorSize(2), (Size{1100, 250 * 2}));
}

// The pictures and the version at their places, as the scale-1 paint test checks them.
TEST_F(ScaleTest, FullPaintPutsPanelPicturesAndVersionAtTwiceTheirPlaces)
{
    access.current.diffusion = 25;
    access.current.roomShape = 1;
    openAt(2);
    system.paint(*editor->window());
    Image& pixels = HeadlessWindowSystem::of(*editor->window()).pixels();
    ASSERT_EQ(pixels.size(), (Size{1100, 500}));
    EXPECT_EQ(pixels.pixel(20, 20), grey(kPanelEntry));
    // Opposite corners of the diffusion picture. It covers columns 295 to 352, so at scale 2 its
    // last pixel column is 352 * 2 + 1 = 705, and 706 must show the panel again.
    for (Point p : {at(295, 121), Point{352 * 2 + 1, 176 * 2 + 1}})
        EXPECT_EQ(pixels.pixel(p.x, p.y), grey(diffusionFrameEntry(16))) << p.x << "," << p.y;
    EXPECT_EQ(pixels.pixel(353 * 2, 121 * 2), grey(kPanelEntry));
    for (Point p : {at(219, 121), Point{274 * 2 + 1, 174 * 2 + 1}})
        EXPECT_EQ(pixels.pixel(p.x, p.y), grey(shapeFrameEntry(1))) << p.x << "," << p.y;
    int versionPixels = 0;
    // Counts the pixels in the version's doubled box that are not the panel's grey; the comparison
    // adds 0 or 1 for each.
    for (int y = 224 * 2; y < 240 * 2; ++y)
        for (int x = 182 * 2; x < 230 * 2; ++x)
            versionPixels += pixels.pixel(x, y) != grey(kPanelEntry);
    EXPECT_GT(versionPixels, 60) << "the version text, twice as large";
}

// Each interaction at scale 1 and at scale 2 with every distance doubled: the same edits reach
// the effect, and the same texts show.
TEST_F(ScaleTest, InteractionsOverTheSamePhysicalDistanceDoTheSameAtBothScales)
{
    struct Case {
        const char* what;
        std::function<void()> user;
    };
    // The actions are stored as functions and run after openAt(), so at() sees the scale of that
    // run: the 60 pixel drag covers 120 pixels at scale 2.
    const Case cases[] = {
        {"input knob dragged 60 pixels left", [this] { drag(Id::InputSlider, at(131, 5), at(71, 5)); }},
        {"the dial dragged 17 pixels up", [this] { drag(Id::ValueDial, at(28, 40), at(28, 23)); }},
        {"a fine dial drag of 11 pixels is one step",
         [this] { drag(Id::ValueDial, at(28, 40), at(28, 29), MouseFlag::Left | MouseFlag::Control); }},
        {"a fine slider drag of 11 pixels is one step",
         [this] { drag(Id::InputSlider, at(131, 5), at(120, 5), MouseFlag::Left | MouseFlag::Control); }},
        {"the treble knob dragged to the top", [this] { drag(Id::TrebleColorSlider, at(5, 33), at(5, 0)); }},
        {"pad clicks by cell, margins clamped",
         [this] {
             click(Id::ColorPad, at(41, 42));
             click(Id::ColorPad, at(6, 7));
             click(Id::ColorPad, at(57, 20));
         }},
        {"the pad's selection grabbed and dragged",
         [this] {
             // Puts the selection where the drag is about to grab it.
             controls().colorPad->setPosition(3, 3);
             drag(Id::ColorPad, at(16, 16), at(33, 40));
         }},
        {"IN read-out held with the right button",
         [this] {
             // The editor is already open, so the changed record has to be loaded into it as well.
             // Starting from -70 leaves the held steps room to climb.
             access.current.inputLevel = -70;
             probe().refreshFromRecord(-1, access.current);
             mouse(Id::InputDisplay, MessageType::RightDown, at(10, 6), MouseFlag::Right);
             system.advance(3000);
             mouse(Id::InputDisplay, MessageType::RightUp, at(10, 6), 0);
         }},
        {"PREDELAY up held for a second",
         [this] {
             mouse(Id::PreDelayUpButton, MessageType::LeftDown, at(18, 9), MouseFlag::Left);
             system.advance(1000);
             mouse(Id::PreDelayUpButton, MessageType::LeftUp, at(18, 9), 0);
         }},
        {"the name strip's program menu",
         [this] {
             system.queueMenuAnswer(5);
             system.deliver(*editor->window(), Message::mouse(MessageType::LeftUp, at(100, 230), 0));
             system.deliver(*editor->window(), Message::mouse(MessageType::LeftUp, at(100, 210), 0));
         }},
        {"a typed decay",
         [this] {
             // The entry is in seconds and the record in tenths, so 4.2 becomes a decay of 42.
             answer = 4.2f;
             doubleClick(Id::DecayLine);
         }},
    };
    for (const Case& c : cases) {
        Outcome seen[2];
        for (int s : {1, 2}) {
            // Each run starts from a fresh fake effect, so neither calls nor levels carry over
            // from the run before.
            access = FakeAccess{};
            openAt(s);
            c.user();
            seen[s - 1] = outcome();
        }
        EXPECT_TRUE(seen[0] == seen[1]) << c.what << ": " << seen[0].lines << " / " << seen[1].lines;
        // Two runs that both did nothing would compare equal, so at least one edit must have
        // reached the effect.
        EXPECT_NE(seen[0].indices, std::vector<std::int32_t>{}) << c.what << " did nothing";
    }
}

TEST(EditorScaleChoice, TheSettingDecidesElseTheDesktopsDpi)
{
    struct Case {
        std::int32_t setting;
        double dpi;
        int scale;
    };
    // Setting 1 or 2 wins over any DPI. With 0 the DPI decides, and the change comes at exactly
    // 144: 143.9 still gives 1. Settings outside that range, 3 and -1, give what their DPI alone
    // would, and an unknown DPI of 0 gives scale 1.
    for (Case c : {Case{0, 0, 1}, Case{0, 96, 1}, Case{0, 143.9, 1}, Case{0, 144, 2}, Case{0, 192, 2}, Case{1, 192, 1},
                   Case{2, 96, 2}, Case{2, 0, 2}, Case{3, 192, 2}, Case{-1, 96, 1}})
        EXPECT_EQ(chooseEditorScale(c.setting, c.dpi), c.scale) << c.setting << " " << c.dpi;
}

} // namespace
} // namespace qo::test
