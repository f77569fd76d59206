// Every text the editor's read-outs and lines can show, at every value, stays inside its frame:
// what is drawn over the background is looked for pixel by pixel.
#include "editor/EditorFixture.h"

#include "editor/EditorLayout.h"
#include "voicing/VoicingTables.h"

#include <set>
#include <string>

namespace qo::test {
namespace {

namespace Id = ControlId;

// Where a control's text may draw: inside the 1-pixel frame of the read-outs; the lines' text
// begins at their left edge and stays off the three other sides.
struct TextBox {
    int id;
    int background;
    bool line;
};
constexpr TextBox kTextBoxes[] = {
    {Id::InputDisplay, BitmapId::LevelBackground, false},
    {Id::OutputDisplay, BitmapId::LevelBackground, false},
    {Id::MixDisplay, BitmapId::LevelBackground, false},
    {Id::PreDelayDisplay, BitmapId::PreDelayBackground, false},
    {Id::ProgramLine, BitmapId::ProgramLineBackground, true},
    {Id::DecayLine, BitmapId::DecayLineBackground, true},
    {Id::SizeLine, BitmapId::SizeLineBackground, true},
};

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

    // Paints every display and checks the pixels its text changed; each text is checked once.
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
            const int k = scale;
            const Rect room =
                box.line ? Rect{0, k, r.width - k, r.height - 2 * k} : Rect{k, k, r.width - 2 * k, r.height - 2 * k};
            int drawn = 0;
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x)
                    if (shown.pixel(x, y) != background.pixel(x, y)) {
                        ++drawn;
                        EXPECT_TRUE(room.contains({x, y}))
                            << "\"" << d.text() << "\" of control " << box.id << " draws at " << x << "," << y;
                    }
            EXPECT_GT(drawn, 0) << "\"" << d.text() << "\" draws nothing";
        }
    }

    void show(const ProgramRecord& r)
    {
        editor->refreshFromRecord(kWholeRecord, r);
        checkAll();
    }

    void walk();

    std::unique_ptr<BitmapSet> bitmaps;
    std::set<std::string> checked;
};

// At scale 1 and 2, with the editor's own bitmaps: the texts are measured against the artwork
// they are drawn on.
TEST_F(TextFitTest, EveryValueOfEveryReadOutAndLineStaysInItsFrame)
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
        walk();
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
    EXPECT_EQ(editor->factoryIndex(), kFactoryProgramCount - 1);
}

} // namespace
} // namespace qo::test
