// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window, its 25 controls, the menus and the timer after construction; painting; the two
// ways the window goes away.
#include "editor/EditorFixture.h"

#include <cstring>

namespace qo::test {
namespace {

namespace Id = ControlId;

TEST_F(EditorTest, ControlsAreCreatedInOrderAtTheirPlaces)
{
    struct Expected {
        int id;
        Rect rect;
    };
    // The rows are in creation order, since the loop below compares them with the children by
    // position and not by id. A control created in a different place in the sequence fails here
    // even if its rectangle is right.
    const Expected table[] = {
        {Id::InputMeter, {41, 38, 121, 18}},          {Id::OutputMeter, {41, 66, 121, 18}},
        {Id::MonoButton, {139, 186, 41, 15}},         {Id::CompareButton, {31, 186, 41, 15}},
        {Id::ProgramButton, {372, 37, 41, 15}},       {Id::DecayButton, {372, 56, 41, 15}},
        {Id::SizeButton, {372, 75, 41, 15}},          {Id::PreDelayUpButton, {477, 132, 36, 19}},
        {Id::PreDelayDownButton, {477, 170, 35, 18}}, {Id::PreDelayDisplay, {479, 154, 30, 13}},
        {Id::MixSlider, {31, 164, 143, 11}},          {Id::MixDisplay, {176, 163, 29, 13}},
        {Id::InputSlider, {31, 123, 143, 11}},        {Id::InputDisplay, {176, 122, 29, 13}},
        {Id::OutputSlider, {31, 143, 143, 11}},       {Id::OutputDisplay, {176, 142, 29, 13}},
        {Id::ShapeSlider, {220, 185, 57, 11}},        {Id::DiffusionSlider, {296, 185, 57, 11}},
        {Id::BassColorSlider, {373, 185, 57, 11}},    {Id::TrebleColorSlider, {438, 122, 11, 55}},
        {Id::ValueDial, {468, 34, 57, 57}},           {Id::ColorPad, {372, 121, 58, 56}},
        {Id::ProgramLine, {223, 36, 126, 15}},        {Id::DecayLine, {223, 55, 130, 15}},
        {Id::SizeLine, {223, 73, 130, 15}},
    };
    open();
    Window& w = *editor->window();
    EXPECT_EQ(w.text(), "Qo Reverb");
    EXPECT_EQ(w.rect(), (Rect{0, 0, 550, 250}));
    EXPECT_EQ(w.parent(), host.get());
    EXPECT_TRUE(w.visible());
    const std::vector<Window*> children = w.children();
    // Must stop the test on a mismatch, as the loop indexes the table by the number of children.
    ASSERT_EQ(children.size(), std::size(table));
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->id(), table[i].id) << i;
        EXPECT_EQ(children[i]->rect(), table[i].rect) << table[i].id;
        // The mix read-out alone starts hidden, because the fixture's host is not a replacing one
        // unless a test says so.
        EXPECT_EQ(children[i]->visible(), table[i].id != Id::MixDisplay) << table[i].id;
    }
}

// The program line names the factory program the host's record sounds as (its mix and levels
// aside), or marks the record edited under the name it came with.
TEST_F(EditorTest, StartsInDecayModeShowingTheProgramTheHostChose)
{
    // The array counts from 0 and the display from 1, so entry 6 is shown as 07. Mix, output level
    // and name are then changed, and the record must still be recognised as that program.
    access.current = kFactoryPrograms[6];
    access.current.mix = 30;
    access.current.outputLevel = -6;
    std::strcpy(access.current.name, "Host Pick");
    open();
    EXPECT_EQ(controls().programLine->text(), "07: Lrg Room Bright");
    EXPECT_STREQ(probe().numberText(), "07");
    // One step of decay time is enough to stop the record matching, so the line turns to the **
    // mark with the record's own name.
    access.current.decayTime += 1;
    // The first editor has to go before open() builds the second, which reads the changed record
    // afresh.
    editor.reset();
    open();
    EXPECT_EQ(controls().programLine->text(), "**: Host Pick");
    EXPECT_EQ(probe().dialMode(), 1);
    EXPECT_EQ(probe().lastEdited(), -1);
    EXPECT_FALSE(controls().decayButton->enabled()); // the chosen look
    EXPECT_TRUE(controls().programButton->enabled());
    EXPECT_EQ(controls().valueDial->steps(), 199);
    EXPECT_FLOAT_EQ(controls().valueDial->value(), float(access.current.decayTime));
    EXPECT_FALSE(controls().mixSlider->enabled());
    EXPECT_FALSE(controls().monoButton->enabled());
    // The record came with a mix of 30, but in a host that does not replace, the editor works with
    // 100.
    EXPECT_EQ(working().mix, 100);
    // The compare record starts as a byte-for-byte copy of the working one, name included.
    EXPECT_EQ(std::memcmp(&probe().compareRecord(), &working(), sizeof(ProgramRecord)), 0);
    EXPECT_TRUE(access.calls.empty()); // showing a record reports nothing
    EXPECT_TRUE(system.warnings().empty());
    EXPECT_TRUE(HeadlessWindowSystem::of(*editor->window()).timerRunning(100));
}

TEST_F(EditorTest, MonoAndMixNeverReact)
{
    open();
    click(Id::MonoButton);
    click(Id::MixSlider, {70, 5});
    key(Id::MixSlider, VirtualKey::Home); // keys still move a disabled slider; the editor ignores it
    EXPECT_TRUE(access.calls.empty());
    EXPECT_EQ(working().mix, 100);
    EXPECT_EQ(probe().lastEdited(), -1);
    EXPECT_EQ(controls().programLine->text(), "01: Default");
}

// Where the host takes the replacing routine the effect keeps the mix, and MIX is a control.
TEST_F(EditorTest, MixMovesInAReplacingHost)
{
    // Set before open(), because the editor decides while it is being built whether MIX is enabled
    // and shown.
    access.replacingHost = true;
    access.current.mix = 30;
    open();
    EXPECT_TRUE(controls().mixSlider->enabled());
    EXPECT_TRUE(controls().mixDisplay->window()->visible());
    EXPECT_EQ(working().mix, 30);
    EXPECT_EQ(controls().mixDisplay->text(), "30%");
    // Unlike in the test above, the same key on the slider now changes the record and is reported
    // to the host as parameter 0.
    key(Id::MixSlider, VirtualKey::Home);
    ASSERT_FALSE(access.calls.empty());
    EXPECT_EQ(access.calls.back().index, 0);
    EXPECT_EQ(access.calls.back().record.mix, working().mix);
    EXPECT_NE(working().mix, 30);
    EXPECT_EQ(probe().lastEdited(), 0);
    // A whole record arriving from the host keeps its mix of 55 here instead of being forced to
    // 100, and both the slider and the read-out follow it.
    ProgramRecord fromHost = kFactoryPrograms[3];
    fromHost.mix = 55;
    probe().refreshFromRecord(kWholeRecord, fromHost);
    EXPECT_EQ(working().mix, 55);
    EXPECT_EQ(controls().mixSlider->index(), 55);
    EXPECT_EQ(controls().mixDisplay->text(), "55%");
}

TEST_F(EditorTest, ReadOutsShowTheRecord)
{
    access.current.inputLevel = -12;
    access.current.outputLevel = -3;
    // Decay time is held in tenths of a second, so 33 reads as 3.3 secs.
    access.current.decayTime = 33;
    access.current.roomSize = 5;
    open();
    EXPECT_EQ(controls().inputDisplay->text(), "-12dB");
    EXPECT_EQ(controls().outputDisplay->text(), "-3dB");
    EXPECT_EQ(controls().mixDisplay->text(), "100%");
    EXPECT_EQ(controls().decayLine->text(), "Decay Time: 3.3 secs");
    EXPECT_EQ(controls().sizeLine->text(), "Room Size: XTRA LARGE");
    // The slider's index is a position, not the level: -12 dB sits at 58.
    EXPECT_EQ(controls().inputSlider->index(), 58);
    // The pad's horizontal axis is the bass colour and its vertical axis the treble colour.
    EXPECT_EQ(controls().colorPad->selection(), (Point{access.current.bassColor, access.current.trebleColor}));
}

TEST_F(EditorTest, MenusHoldTheirItems)
{
    open();
    ASSERT_NE(probe().peakMenu(), nullptr);
    const Menu& peak = *probe().peakMenu();
    ASSERT_EQ(peak.itemCount(), 6);
    EXPECT_EQ(peak.item(0).text, "&Reset Peak Hold");
    EXPECT_EQ(peak.item(0).id, 3);
    EXPECT_TRUE(peak.item(1).separator);
    EXPECT_EQ(peak.item(5).id, 0);

    const Menu& programs = *probe().programMenu();
    // Four items follow the programs, and the one at index count + 1 is checked below. Program ids
    // are the array index plus one, so the first program has id 1.
    ASSERT_EQ(programs.itemCount(), kFactoryProgramCount + 4);
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        EXPECT_EQ(programs.item(i).id, i + 1);
        EXPECT_EQ(programs.item(i).text, kFactoryPrograms[std::size_t(i)].name);
        EXPECT_FALSE(programs.item(i).columnBreak); // 1024 / 19 rows hold them in one column
    }
    EXPECT_EQ(programs.item(kFactoryProgramCount + 1).id, 1000);
    EXPECT_EQ(programs.item(kFactoryProgramCount + 1).text, "&Use Old Preset Handling (global)");

    ASSERT_EQ(probe().contextMenu()->itemCount(), 1);
    EXPECT_EQ(probe().contextMenu()->item(0).id, 9);
}

TEST_F(EditorTest, ShortScreenWrapsTheProgramMenu)
{
    // The screen has to be set before open(), when the menu is filled. 300 / 19 gives 15 rows,
    // less four is 11, so the items at indices 11 and 22 start new columns.
    system.setScreen({800, 300}, 19); // 15 rows: a column holds 11 items
    open();
    const Menu& programs = *probe().programMenu();
    EXPECT_TRUE(programs.item(11).columnBreak);
    EXPECT_TRUE(programs.item(22).columnBreak);
    EXPECT_FALSE(programs.item(12).columnBreak);
}

TEST_F(EditorTest, WarnsAndGoesOnWithoutATimer)
{
    system.setTimersFail(true);
    open();
    ASSERT_EQ(system.warnings().size(), 1u);
    EXPECT_EQ(system.warnings()[0].text, "Too much timer!");
    EXPECT_EQ(system.warnings()[0].caption, "QoReverb");
    // Time passes but no levels are read: the meters are fed from the timer, and without it the
    // editor stays open with them idle.
    system.advance(200);
    EXPECT_EQ(access.levelReads, 0);
}

// The pictures the editor paints itself: which frame shows, and where.
TEST_F(EditorTest, FullPaintComposesPanelPicturesAndVersion)
{
    struct Case {
        std::int32_t diffusion, roomShape;
        int diffusionFrame, shapeFrame;
    };
    // Diffusion -25, 0 and 25 pick frames 0, 8 and 16, the ends and the middle of the range. The
    // last case goes past both ranges: 90 and shape 7 are held at the last frames, 16 and 2.
    for (Case c : {Case{-25, 0, 0, 0}, Case{0, 1, 8, 1}, Case{25, 2, 16, 2}, Case{90, 7, 16, 2}}) {
        access.current.diffusion = c.diffusion;
        access.current.roomShape = c.roomShape;
        open();
        system.paint(*editor->window());
        Image& pixels = HeadlessWindowSystem::of(*editor->window()).pixels();
        EXPECT_EQ(pixels.pixel(10, 10), grey(kPanelEntry));
        // The two points are opposite corners of a 58 by 56 picture, and the pixel just right of
        // it, at 353, must be panel again. A wrong frame offset or size would show at one of them.
        EXPECT_EQ(pixels.pixel(295, 121), grey(diffusionFrameEntry(c.diffusionFrame))) << c.diffusion;
        EXPECT_EQ(pixels.pixel(352, 176), grey(diffusionFrameEntry(c.diffusionFrame))) << c.diffusion;
        EXPECT_EQ(pixels.pixel(353, 121), grey(kPanelEntry));
        EXPECT_EQ(pixels.pixel(219, 121), grey(shapeFrameEntry(c.shapeFrame))) << c.roomShape;
        EXPECT_EQ(pixels.pixel(274, 174), grey(shapeFrameEntry(c.shapeFrame))) << c.roomShape;
        // The glyphs depend on the font in use, so the test counts pixels that differ from the
        // panel instead of comparing a shape.
        int versionPixels = 0;
        for (int y = 224; y < 240; ++y)
            for (int x = 182; x < 230; ++x)
                versionPixels += pixels.pixel(x, y) != grey(kPanelEntry);
        EXPECT_GT(versionPixels, 0) << "the version text";
        // Each case needs a new editor, since the record is set before open().
        editor.reset();
    }
}

TEST_F(EditorTest, PartialPaintDrawsOnlyThePictures)
{
    open();
    // This has to come before the fill below, as erasing would wipe out the marker colour.
    system.paint(*editor->window()); // the first paint erases
    HeadlessWindow& w = HeadlessWindowSystem::of(*editor->window());
    w.pixels().fill(0x123456);
    access.current.diffusion = 25;
    probe().refreshFromRecord(-1, access.current);
    // The refresh asks for a repaint without erasing. With erasing, the panel would be drawn again
    // and the marker at (10, 10) lost.
    EXPECT_EQ(w.invalidations().back(), false);
    system.paint(w);
    EXPECT_EQ(w.pixels().pixel(300, 130), grey(diffusionFrameEntry(16)));
    EXPECT_EQ(w.pixels().pixel(10, 10), 0x123456u);
}

TEST_F(EditorTest, ClosingRemovesEveryWindowAndTheTimer)
{
    open();
    // Taken while the editor is alive and not to be used after the reset, which destroys the
    // window.
    HeadlessWindow* w = &HeadlessWindowSystem::of(*editor->window());
    ASSERT_TRUE(w->timerRunning(100));
    editor.reset();
    EXPECT_TRUE(host->children().empty());
    ASSERT_FALSE(system.helpRequests().empty());
    EXPECT_EQ(system.helpRequests().back().command, HelpRequest::Command::Quit);
    // Deleting the editor is the owner's own act, so it is not reported back as the window having
    // gone. The next test has the opposite case.
    EXPECT_EQ(gone, 0);
    system.advance(500); // no timer of the editor is left to fire
}

TEST_F(EditorTest, WindowDestroyedFromOutsideLeavesAnInertEditor)
{
    open();
    // Stands for the host destroying the window under a living editor: it reports this once and
    // lets go of its window pointer.
    system.deliver(*editor->window(), Message::of(MessageType::Destroy));
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(editor->windowGone());
    EXPECT_EQ(editor->window(), nullptr);
    ProgramRecord record = kFactoryPrograms[3];
    // With no window left, the refresh must still succeed and update the working record without
    // touching any control.
    EXPECT_TRUE(probe().refreshFromRecord(19, record));
    EXPECT_EQ(working().decayTime, record.decayTime);
    editor.reset();
    // Deleting the editor afterwards must not report the loss of the window a second time.
    EXPECT_EQ(gone, 1);
}

} // namespace
} // namespace qo::test
