// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qo_panel_preview PANEL.png [SHEET.png]: the editor panel with every control in place, drawn
// by the controls themselves on the headless window layer from the embedded bitmaps; and,
// optionally, every bitmap at three times its size on one sheet.
#include "PanelLayout.h"

#include "controls/BitmapSet.h"
#include "controls/FileVersionInfo.h"
#include "controls/Font.h"
#include "controls/QoButton.h"
#include "controls/QoDial.h"
#include "controls/QoDisplay.h"
#include "controls/QoMeter.h"
#include "controls/QoShapePad.h"
#include "controls/QoSlider.h"
#include "controls/RasterOps.h"
#include "controls/TextDrawing.h"
#include "controls/Toolkit.h"
#include "platform/HeadlessWindowSystem.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace qo;
using namespace artgen;

namespace {

// The range runs from the panel picture 105 to 139, the highest bitmap id in the layout table,
// with both ends included, so it also takes in the strips 132 and 133 that paintPanel draws.
// writeSheet keeps this rising order on its sheet.
std::vector<int> allIds()
{
    std::vector<int> ids;
    for (int id = 105; id <= 139; ++id)
        ids.push_back(id);
    return ids;
}

// The order of the members matters. The window system comes first because it creates the root, and
// ids must be filled before the set is built from it. The controls come last and are therefore
// destroyed first, while the root window, bitmaps and palette whose pointers they were given still
// exist.
struct Scene {
    HeadlessWindowSystem hl;
    std::unique_ptr<HeadlessWindow> root = hl.createRoot({0, 0, 550, 250});
    std::vector<int> ids = allIds();
    BitmapSet set{ids};
    std::vector<std::unique_ptr<QoGraphics>> controls;

    // Id 0 is the layout's mark for no bitmap and becomes a null pointer. paintPanel and
    // writeSheet also test the result for other ids before they use it.
    const Image* b(int id) { return id ? set.bitmap(id) : nullptr; }

    void build()
    {
        const Palette* pal = set.palette();
        for (const PanelControl& c : kPanelControls) {
            // A layout row with fewer than four bitmaps has zeros in the remaining places, so m[1]
            // to m[3] can be read for any kind of control.
            const int* m = c.bitmaps;
            switch (c.kind) {
            case Kind::Meter: {
                auto meter = std::make_unique<QoMeter>(root.get(), c.id, c.x, c.y, b(m[0]), b(m[1]), pal);
                meter->setPeakMarker(2);
                // The meter first gets the higher pair of levels and then, four times over, a pair
                // one fifth lower. For meter 101 that is 0.72 and 0.9, followed by 0.576 and 0.72.
                float levels[2] = {c.id == 101 ? 0.72f : 0.55f, c.id == 101 ? 0.9f : 0.5f};
                meter->setLevels(levels, 2);
                levels[0] *= 0.8f;
                levels[1] *= 0.8f;
                for (int i = 0; i < 4; ++i)
                    meter->setLevels(levels, 2);
                controls.push_back(std::move(meter));
                break;
            }
            case Kind::Button: {
                // Control 103 alone toggles; the other buttons are momentary.
                std::int32_t mode = c.id == 103 ? ButtonMode::Toggle : ButtonMode::Momentary;
                auto button =
                    std::make_unique<QoButton>(root.get(), c.id, mode, c.x, c.y, b(m[0]), b(m[1]), nullptr, pal);
                if (c.id == 103)
                    button->setDisabledImage(b(m[2]));
                // The layout row of 106 names two bitmaps only, so its disabled image is given
                // here. It is 109, which is also the first image of that row.
                if (c.id == 106)
                    button->setDisabledImage(b(109)); // the chosen mode
                if (c.id == 111)
                    button->setState(1); // one step button shown pressed
                controls.push_back(std::move(button));
                break;
            }
            case Kind::Slider: {
                // In each row the step count equals max minus min, so a step is one whole unit:
                // -70 to 0 has 70 steps and -25 to 25 has 50.
                static const struct {
                    int id, steps;
                    float min, max, value;
                } kSettings[] = {
                    {108, 100, 0, 100, 100}, {109, 70, -70, 0, -12}, {110, 70, -70, 0, -3}, {113, 2, 0, 2, 1},
                    {114, 50, -25, 25, 5},   {115, 7, 0, 7, 3},      {116, 7, 0, 7, 5},
                };
                // The settings are found by id. A slider in the layout without a row here is
                // passed over without a message and does not appear in the preview, so a new
                // slider needs both entries.
                for (auto s : kSettings)
                    if (s.id == c.id) {
                        auto slider = std::make_unique<QoSlider>(root.get(), c.id, c.x, c.y, b(m[0]), nullptr, b(m[1]),
                                                                 b(m[2]), s.steps, nullptr, std::vector<Point>{}, pal);
                        slider->setRange(s.min, s.max);
                        slider->setValue(s.value);
                        // Among the sliders only 108 has a fourth bitmap, 139; the others have 0
                        // there and get no disabled image.
                        if (m[3])
                            slider->setDisabledImage(b(m[3]));
                        controls.push_back(std::move(slider));
                    }
                break;
            }
            case Kind::Dial: {
                auto dial =
                    std::make_unique<QoDial>(root.get(), c.id, c.x, c.y, b(m[0]), b(m[1]), b(m[2]), pal, 100, 45.0f);
                // From 1 to 200 there are 199 steps, which makes one step one unit. The value 25
                // is the number that display 119 shows.
                dial->setRange(1.0f, 200.0f);
                dial->setSteps(199);
                dial->setValue(25.0f);
                controls.push_back(std::move(dial));
                break;
            }
            case Kind::Pad: {
                auto pad =
                    std::make_unique<QoShapePad>(root.get(), c.id, c.x, c.y, b(m[0]), b(m[1]), b(m[2]), b(m[3]), pal);
                pad->setPosition(3, 5);
                controls.push_back(std::move(pad));
                break;
            }
            case Kind::Display:
            case Kind::StepDisplay: {
                Colour text = c.id == 119 || c.kind == Kind::StepDisplay ? paletteIndex(0x9E) : paletteIndex(0xFF);
                // Both display classes are held through the base pointer, so the format, the text
                // and the hand-over to controls are written once for the two kinds.
                std::unique_ptr<QoDisplay> d;
                if (c.kind == Kind::StepDisplay)
                    d = std::make_unique<QoStepDisplay>(root.get(), c.id, c.x, c.y, b(m[0]), text, 13, pal);
                else
                    d = std::make_unique<QoDisplay>(root.get(), c.id, c.x, c.y, b(m[0]), text, 13, pal);
                d->setFormat(c.kind == Kind::StepDisplay ? 0x124 : 0x125);
                // These texts repeat by hand the values given to the controls above: 25 from the
                // dial, 100, -12 and -3 from sliders 108, 109 and 110. Nothing links them, so a
                // change to one side has to be made on the other too.
                switch (c.id) {
                case 119: d->setText("%d", 25); break;
                case 120:
                    d->setText("%d%%", 100);
                    // The window is hidden, but the control still goes into the list and is
                    // painted by main like the rest.
                    d->window()->show(false);
                    break;
                case 121: d->setText("%ddB", -12); break;
                case 122: d->setText("%ddB", -3); break;
                case 123: d->setText("%s: %s", "01", "Default"); break;
                case 124: d->setText("Decay Time: %2.1f secs", 2.5); break;
                case 125: d->setText("Room Size: %s", "MEDIUM"); break;
                }
                controls.push_back(std::move(d));
                break;
            }
            }
        }
    }

    // What the editor paints itself: the panel, the two pictures and the version.
    void paintPanel(int diffusionFrame, int shapeFrame)
    {
        // px refers to the root window's own pixels. The panel has to go down first, because the
        // pictures and the version text are drawn over it.
        Image& px = root->pixels();
        if (const Image* panel = b(105))
            blit(px, 0, 0, *panel);
        // The frames lie side by side, so one frame is the strip's width divided by the frame
        // count, and frame 9 starts nine such widths from the left. Frames count from 0, so the
        // last valid ones are 16 here and 2 for the shape strip.
        if (const Image* strip = b(132))
            blit(px, kDiffusionPictureX, kDiffusionPictureY, strip->width() / kDiffusionFrames, strip->height(), *strip,
                 diffusionFrame * (strip->width() / kDiffusionFrames), 0, RasterOp::Copy);
        if (const Image* strip = b(133))
            blit(px, kShapePictureX, kShapePictureY, strip->width() / kShapeFrames, strip->height(), *strip,
                 shapeFrame * (strip->width() / kShapeFrames), 0, RasterOp::Copy);
        FileVersionInfo version;
        const char* text = nullptr;
        // When no version can be read, the text is left out and the panel is still complete.
        if (version.fileVersion(&text))
            drawText(px, *sharedDisplayFont("Arial", 11), text, {kVersionX, kVersionY, 40, 11}, 0x100,
                     pixelOf(paletteIndex(21), set.palette()));
    }
};

// This works in two passes: the first gives every bitmap its place and finds the height, and only
// then can the sheet be created at its full size and filled.
void writeSheet(Scene& s, const char* path)
{
    const int zoom = 3, pad = 6, width = 1000;
    // Lay the bitmaps out in rows, each at three times its size (the long strips at one).
    int x = pad, y = pad, rowHeight = 0, height = pad;
    struct Place {
        const Image* image;
        int x, y, z;
    };
    std::vector<Place> places;
    for (int id : s.ids) {
        const Image* image = s.b(id);
        if (!image)
            continue;
        // Between the margins there are 988 pixels. A bitmap 329 wide takes 987 at three times its
        // size and is enlarged; one 330 wide would take 990 and stays at its own size.
        int z = image->width() * zoom > width - 2 * pad ? 1 : zoom;
        // A bitmap that would run into the right margin starts a new row, placed below the tallest
        // one of the row just ended.
        if (x + image->width() * z > width - pad) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        places.push_back({image, x, y, z});
        x += image->width() * z + pad;
        rowHeight = std::max(rowHeight, image->height() * z);
        height = y + rowHeight + pad;
    }
    Image sheet(width, height);
    sheet.fill(0x606060);
    // The integer division repeats each source pixel z times across and down. At a zoom of 3,
    // sheet columns 0 to 2 of a bitmap read its column 0.
    for (const Place& p : places)
        for (int yy = 0; yy < p.image->height() * p.z; ++yy)
            for (int xx = 0; xx < p.image->width() * p.z; ++xx)
                sheet.setPixel(p.x + xx, p.y + yy, p.image->pixel(xx / p.z, yy / p.z));
    sheet.writePng(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: qo_panel_preview PANEL.png [SHEET.png]\n");
        return 2;
    }
    toolkitAttach();
    {
        // The inner block makes sure that, when the run reaches its end, the scene with its
        // windows and controls is destroyed before toolkitDetach is called.
        Scene s;
        s.build();
        // Frame 1 of the three shape frames is the middle one.
        s.paintPanel(9, 1);
        for (auto& c : s.controls)
            s.hl.paint(*c->window());
        // The controls have been painted into their own windows by now, and the composite joins
        // these with the root's pixels into one picture.
        Image all = s.hl.composite(*s.root);
        if (!all.writePng(argv[1])) {
            std::fprintf(stderr, "qo_panel_preview: cannot write %s\n", argv[1]);
            return 1;
        }
        if (argc > 2)
            writeSheet(s, argv[2]);
    }
    toolkitDetach();
    // Let the font libraries drop their caches, so that leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    // Cairo's font caches can hold fontconfig objects, so cairo lets go of them first and
    // fontconfig is shut down last.
    FcFini();
    return 0;
}
