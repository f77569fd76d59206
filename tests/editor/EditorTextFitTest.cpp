// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the editor's read-outs and lines can show, at every value, keeps its margin from
// its box and is drawn at one size: what is drawn over the background is looked for pixel by
// pixel, and the height of its ink compared across the values.
#include "editor/EditorFixture.h"

#include "editor/EditorLayout.h"
#include "editor/ReadOutTexts.h"
#include "voicing/VoicingTables.h"

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace qo::test {
namespace {

namespace Id = ControlId;

// Each control with text, and the part of its text whose height every value shares: the whole
// text where each value holds the same tallest and lowest letters ("dB", "%", "Decay Time"),
// the program number's first digit where names come with and without descenders.
struct TextBox {
    int id;
    int background;
    bool firstGlyph;
};
constexpr TextBox kTextBoxes[] = {
    {Id::InputDisplay, BitmapId::LevelBackground, false},
    {Id::OutputDisplay, BitmapId::LevelBackground, false},
    {Id::MixDisplay, BitmapId::LevelBackground, false},
    {Id::PreDelayDisplay, BitmapId::PreDelayBackground, false},
    {Id::ProgramLine, BitmapId::ProgramLineBackground, true},
    {Id::DecayLine, BitmapId::DecayLineBackground, false},
    {Id::SizeLine, BitmapId::SizeLineBackground, false},
};
constexpr int kMargin = 2; // layout pixels between any text and its box

class TextFitTest : public EditorTest {
protected:
    const QoDisplay& display(int id) const
    {
        const auto& c = controls();
        const QoDisplay* all[] = {c.inputDisplay.get(),    c.outputDisplay.get(), c.mixDisplay.get(),
                                  c.preDelayDisplay.get(), c.programLine.get(),   c.decayLine.get(),
                                  c.sizeLine.get()};
        for (const QoDisplay* d : all)
            if (d->id() == id)
                return *d;
        ADD_FAILURE() << "no display " << id;
        return *c.inputDisplay;
    }

    // Paints every display, checks the pixels its text changed and notes the height of its
    // ink; each text is checked once.
    void checkAll()
    {
        for (const TextBox& box : kTextBoxes) {
            const QoDisplay& d = display(box.id);
            if (!checked.insert(std::to_string(box.id) + d.text()).second)
                continue;
            Window& w = control(box.id);
            system.paint(w);
            const Image& shown = HeadlessWindowSystem::of(w).pixels();
            const Image& background = *bitmaps->bitmap(box.background);
            const Rect r = d.rect();
            const int m = kMargin * scale;
            const Rect room{m, m, r.width - 2 * m, r.height - 2 * m};
            auto inked = [&](int x) {
                for (int y = 0; y < r.height; ++y)
                    if (shown.pixel(x, y) != background.pixel(x, y))
                        return true;
                return false;
            };
            int left = 0;
            while (left < r.width && !inked(left))
                ++left;
            int end = r.width; // past the measured part
            if (box.firstGlyph)
                for (end = left; end < r.width && inked(end); ++end) {
                }
            int drawn = 0, top = r.height, bottom = 0;
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x)
                    if (shown.pixel(x, y) != background.pixel(x, y)) {
                        ++drawn;
                        EXPECT_TRUE(room.contains({x, y}))
                            << "\"" << d.text() << "\" of control " << box.id << " draws at " << x << "," << y;
                        if (x < end)
                            top = std::min(top, y), bottom = std::max(bottom, y + 1);
                    }
            EXPECT_GT(drawn, 0) << "\"" << d.text() << "\" draws nothing";
            if (d.text().rfind(kEditedNumber, 0) != 0) // a star is no digit
                heights[box.id][bottom - top].push_back(d.text());
        }
    }

    // Every text a control showed had the same height.
    void checkHeights()
    {
        for (const auto& [id, byHeight] : heights) {
            std::ostringstream seen;
            for (const auto& [height, texts] : byHeight)
                seen << " " << height << " px (\"" << texts.front() << "\" and " << texts.size() - 1 << " more)";
            EXPECT_EQ(byHeight.size(), 1u) << "control " << id << ":" << seen.str();
        }
    }

    void show(const ProgramRecord& r)
    {
        probe().refreshFromRecord(kWholeRecord, r);
        checkAll();
    }

    void walk();

    std::unique_ptr<BitmapSet> bitmaps;
    std::set<std::string> checked;
    std::map<int, std::map<int, std::vector<std::string>>> heights; // control, ink height: texts
};

// At scale 1 and 2, with the editor's own bitmaps: the texts are measured against the artwork
// they are drawn on.
TEST_F(TextFitTest, EveryValueOfEveryReadOutAndLineKeepsItsMarginAndOneSize)
{
    for (int s : {1, 2}) {
        SCOPED_TRACE(s);
        editor.reset();
        scale = s;
        system.setScale(s);
        host->setRect({kHostOrigin.x, kHostOrigin.y, 550 * s, 250 * s});
        bitmaps = std::make_unique<BitmapSet>(kEditorBitmaps, s);
        editor = std::make_unique<EditorWindow>(*host, &access, EditorServices{});
        checked.clear();
        heights.clear();
        walk();
        checkHeights();
    }
}

void TextFitTest::walk()
{
    ProgramRecord r = kFactoryPrograms[0];
    for (int level = -70; level <= 0; ++level) {
        r.inputLevel = r.outputLevel = level;
        show(r);
    }
    r = kFactoryPrograms[0];
    const int room = int(kRoomTable[std::size_t(r.roomShape)][std::size_t(r.roomSize)].earlyPreDelay);
    for (int shown = 0; shown <= 100; ++shown) {
        r.preDelayOffset = shown - room;
        show(r);
    }
    for (int decay = 1; decay <= 200; ++decay) {
        r.decayTime = decay;
        show(r);
    }
    for (int size = 0; size < kRoomSizeCount; ++size) {
        r.roomSize = size;
        show(r);
    }
    // Each factory program by its number from the dial, then as edited ("**").
    click(Id::ProgramButton);
    key(Id::ValueDial, VirtualKey::Home);
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        checkAll();
        click(Id::SizeLine, {2, 2}, MouseFlag::Left | MouseFlag::Shift);
        checkAll();
        key(Id::ValueDial, VirtualKey::Right);
    }
    EXPECT_EQ(probe().factoryIndex(), kFactoryProgramCount - 1);
}

} // namespace
} // namespace qo::test
