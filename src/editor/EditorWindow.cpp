// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorWindow.h"

#include "controls/FileVersionInfo.h"
#include "controls/Font.h"
#include "controls/RasterOps.h"
#include "controls/TextDrawing.h"
#include "editor/EditRange.h"
#include "editor/EditorLayout.h"
#include "editor/ReadOutTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qo {

namespace {

constexpr int kMomentary = ButtonMode::Momentary;

// The diffusion picture's frame for a diffusion offset: the first at the range's bottom (-25),
// the middle at 0, the last at its top (+25). A record from outside the range shows the last
// frame above it and, below it, mirrors back up the strip (the distance from the bottom counts
// without its sign).
int diffusionFrame(std::int32_t diffusion)
{
    constexpr EditRange range = editRange(kDiffusionParameter);
    // With a range of -25..25 in 50 steps, 0 gives 25 / 50 * 16 = 8, the middle of 17 frames, and
    // -30 gives 1.6, so frame 1. The subtraction is done in float, so an extreme value cannot
    // overflow an integer.
    const float k = std::fabs((float(diffusion) - float(range.minimum)) * (1.0f / float(range.steps())) *
                              float(kDiffusionFrames - 1));
    // The comparison comes before the cast, so a value too large for an int is never converted.
    return k < float(kDiffusionFrames - 1) ? int(k) : kDiffusionFrames - 1;
}

// Read-outs side by side share one text size: the largest at which every text each can show
// fits its room, so no value is drawn smaller than its neighbours.
struct ReadOutValues {
    // Borrowed: the editor's control set owns the display.
    QoDisplay* display;
    std::vector<std::string> texts;
};
void shareTextSize(std::initializer_list<ReadOutValues> group)
{
    // The search starts at 1.0, so text is only ever shrunk. Two passes are needed, because the
    // common size is known only after the whole group has been measured.
    double scale = 1.0;
    for (const ReadOutValues& r : group)
        scale = std::min(scale, r.display->textScaleFitting(r.texts));
    for (const ReadOutValues& r : group)
        r.display->setTextScale(scale);
}

} // namespace

// Loads the bitmaps, reads the host's record and sizes the window from the panel, then creates the
// window and fills it. Everything after the window's creation depends on it, so members such as
// the menus and the help stay empty when that fails.
EditorWindow::EditorWindow(Window& parent, EditorAccess* access, EditorServices services)
    : QoGraphics(&parent, 0), access_(access), services_(std::move(services)), scale_(system().scale())
{
    bitmaps_ = services_.bitmaps ? std::make_unique<BitmapSet>(kEditorBitmaps, services_.bitmaps, scale_)
                                 : std::make_unique<BitmapSet>(kEditorBitmaps, scale_);
    // The record is read before the controls are made, because createControls already shows values
    // from it. Without an access object the record keeps its initial values.
    if (access_)
        access_->getProgramRecord(kWholeRecord, &workingRecord_);
    if (scale_ != 1) // the shared font is the one of scale 1
        versionFont_ = std::make_unique<Font>("Arial", kVersionFontHeight * scale_);

    palette_ = bitmaps_->palette();
    panel_ = bitmap(BitmapId::Panel);
    diffusionStrip_ = bitmap(BitmapId::DiffusionStrip);
    shapeStrip_ = bitmap(BitmapId::ShapeStrip);
    // The panel bitmap's size is already in device pixels. The fallback is scaled to match: 550 x
    // 250 becomes 1100 x 500 at scale 2.
    const Size panelSize = panel_ ? panel_->size() : editorSize(scale_);
    panelWidth_ = panelSize.width;
    panelHeight_ = panelSize.height;
    // The frames lie side by side in one strip, so a frame is the strip's width divided by the
    // frame count. When a strip is missing its sizes go unused, as paintPictures skips that
    // picture.
    if (diffusionStrip_) {
        diffusionFrameWidth_ = diffusionStrip_->width() / kDiffusionFrames;
        diffusionFrameHeight_ = diffusionStrip_->height();
    }
    if (shapeStrip_) {
        shapeFrameWidth_ = shapeStrip_->width() / kShapeFrames;
        shapeFrameHeight_ = shapeStrip_->height();
    }

    // The host may have destroyed its frame already: then there is no window and the editor
    // stays an empty object until its owner deletes it.
    if (!create("Qo Reverb", {0, 0, panelWidth_, panelHeight_}))
        return;
    createControls();
    // The refresh writes to the working record, so it is given a copy to read from. Passing a
    // pointer picks the overload that also finds the matching factory program, so the editor opens
    // with the right number.
    const ProgramRecord chosen = workingRecord_;
    refreshFromRecord(kWholeRecord, &chosen);
    // Taken after the refresh, which may have changed the mix and the name. COMPARE before any
    // edit then swaps two equal records.
    compareRecord_ = workingRecord_;
    createMenus();
    // A failed timer is not fatal: the editor still works, but its meters get no levels, since
    // these arrive on the timer's ticks.
    if (!window()->setTimer(kMeterTimer, kMeterInterval))
        system().showWarning(window(), "Too much timer!", "QoReverb");
    window()->show(true);
    invalidate(true); // the first paint draws the panel
    help_ = std::make_unique<HelpFile>(window(), "QoReverb.hlp", kHelpTable);
}

// Creates the controls at their places on the panel, gives those that need it a first value and
// fits the text sizes at the end. The show calls in between write to read-outs without a check, so
// each must follow the creation of the displays it uses.
void EditorWindow::createControls()
{
    namespace B = BitmapId;
    namespace Id = ControlId;
    Window* w = window();
    const Palette* pal = palette();
    const int k = scale_; // the places below are the panel's, in layout pixels
    auto button = [&](int id, std::int32_t mode, int x, int y, int on, int off) {
        return std::make_unique<QoButton>(w, id, mode, x * k, y * k, bitmap(on), bitmap(off), nullptr, pal);
    };
    // A slider steps through its field's whole range.
    auto slider = [&](int id, int parameter, int x, int y, int track, int knob, int mask) {
        // The range comes from the same table that limits edits and typed values, so the slider
        // cannot disagree with them.
        const EditRange range = editRange(parameter);
        auto s = std::make_unique<QoSlider>(w, id, x * k, y * k, bitmap(track), nullptr, bitmap(knob), bitmap(mask),
                                            range.steps(), nullptr, std::vector<Point>{}, pal);
        s->setRange(float(range.minimum), float(range.maximum));
        return s;
    };
    auto readOut = [&](int id, int x, int y, int background, Colour colour) {
        auto d =
            std::make_unique<QoDisplay>(w, id, x * k, y * k, bitmap(background), colour, kDisplayFontHeight * k, pal);
        d->setFormat(kReadoutFormat);
        // The control's rectangle is already in device pixels, so only the margin is scaled: at
        // scale 2 it is 4 on each side and the text room is 8 narrower than the control.
        d->setTextRoom(textRoom(d->rect(), k));
        return d;
    };
    auto line = [&](int id, int y, int background) {
        auto d = std::make_unique<QoStepDisplay>(w, id, 223 * k, y * k, bitmap(background), kLineColour,
                                                 kDisplayFontHeight * k, pal);
        d->setFormat(kLineFormat);
        d->setTextRoom(textRoom(d->rect(), k));
        // The lines are clickable displays; the decay line's double-click leads to typed entry
        // through notification().
        d->setClickMode(kLineClickMode);
        d->setNotifyMask(kLineNotifyMask);
        return d;
    };
    auto meter = [&](int id, int y, int unlit) {
        auto m = std::make_unique<QoMeter>(w, id, 41 * k, y * k, bitmap(unlit), bitmap(B::MeterLit), pal);
        m->setPeakMarker(kMeterPeakMarker * k);
        m->setDecay(0.95f);
        m->setHoldTime(32);
        return m;
    };

    c_.inputMeter = meter(Id::InputMeter, 38, B::InputMeterUnlit);
    c_.outputMeter = meter(Id::OutputMeter, 66, B::OutputMeterUnlit);
    c_.monoButton = button(Id::MonoButton, ButtonMode::Toggle, 139, 186, B::ButtonOn, B::ButtonOff);
    c_.monoButton->setDisabledImage(bitmap(B::ToggleDisabled)); // for good: the plug-in has one input
    c_.compareButton = button(Id::CompareButton, kMomentary, 31, 186, B::ButtonOn, B::ButtonOff);
    c_.programButton = button(Id::ProgramButton, kMomentary, 372, 37, B::ButtonOn, B::ButtonOff);
    c_.decayButton = button(Id::DecayButton, kMomentary, 372, 56, B::ButtonOn, B::ButtonOff);
    // A first look only: the refresh after this function sets all three mode buttons from
    // dialMode_.
    c_.decayButton->setState(1);
    c_.sizeButton = button(Id::SizeButton, kMomentary, 372, 75, B::ButtonOn, B::ButtonOff);
    c_.preDelayUpButton = button(Id::PreDelayUpButton, kMomentary, 477, 132, B::UpOn, B::UpOff);
    c_.preDelayUpButton->setAutoRepeat(true);
    c_.preDelayDownButton = button(Id::PreDelayDownButton, kMomentary, 477, 170, B::DownOn, B::DownOff);
    c_.preDelayDownButton->setAutoRepeat(true);
    c_.preDelayDisplay = readOut(Id::PreDelayDisplay, 479, 154, B::PreDelayBackground, kLineColour);
    // Called directly because refreshDisplay does nothing until the size line exists.
    showPreDelay();

    c_.mixSlider = slider(Id::MixSlider, kMixParameter, 31, 164, B::LongTrack, B::Knob, B::KnobMask);
    const MixRule mix = mixRule();
    // A live mix is held before the slider sees it. A fixed one is shown as the record has it and
    // held only further down: a mix of 30 first sets the slider to 30, then the record goes to
    // 100, and the constructor's refresh passes that to the slider.
    workingRecord_.mix = mix.live() ? mix.held(workingRecord_.mix) : workingRecord_.mix;
    c_.mixSlider->setValue(float(workingRecord_.mix));
    if (!mix.live()) // for good: the effect holds mix at 100
        c_.mixSlider->setDisabledImage(bitmap(B::LongTrackDisabled));
    workingRecord_.mix = mix.held(workingRecord_.mix);
    c_.mixDisplay = readOut(Id::MixDisplay, 176, 163, B::LevelBackground, kLevelColour);
    showMix();
    // A fixed mix has no value worth reading, so its read-out is hidden. The display object stays,
    // as showMix writes to it unconditionally.
    if (!mix.live() && c_.mixDisplay->window())
        c_.mixDisplay->window()->show(false);
    c_.inputSlider = slider(Id::InputSlider, kInputLevelParameter, 31, 123, B::LongTrack, B::InputKnob, B::KnobMask);
    c_.inputDisplay = readOut(Id::InputDisplay, 176, 122, B::LevelBackground, kLevelColour);
    c_.outputSlider =
        slider(Id::OutputSlider, kOutputLevelParameter, 31, 143, B::LongTrack, B::OutputKnob, B::KnobMask);
    c_.outputDisplay = readOut(Id::OutputDisplay, 176, 142, B::LevelBackground, kLevelColour);
    showLevels();

    c_.shapeSlider = slider(Id::ShapeSlider, kRoomShapeParameter, 220, 185, B::ShortTrack, B::Knob, B::KnobMask);
    c_.diffusionSlider =
        slider(Id::DiffusionSlider, kDiffusionParameter, 296, 185, B::ShortTrack, B::Knob, B::KnobMask);
    c_.bassColorSlider =
        slider(Id::BassColorSlider, kBassColorParameter, 373, 185, B::ShortTrack, B::Knob, B::KnobMask);
    c_.trebleColorSlider = slider(Id::TrebleColorSlider, kTrebleColorParameter, 438, 122, B::VerticalTrack,
                                  B::VerticalKnob, B::VerticalKnobMask);

    c_.valueDial = std::make_unique<QoDial>(w, Id::ValueDial, 468 * k, 34 * k, bitmap(B::DialFace), bitmap(B::DialKnob),
                                            bitmap(B::DialKnobMask), pal, 100, 45.0f);
    // The dial needs its mode's range before the first refresh gives it a value.
    fitDialToMode();

    c_.colorPad =
        std::make_unique<QoShapePad>(w, Id::ColorPad, 372 * k, 121 * k, bitmap(B::PadBackground),
                                     bitmap(B::PadHighlight), bitmap(B::PadGlow), bitmap(B::PadGlowMask), pal);

    c_.programLine = line(Id::ProgramLine, 36, B::ProgramLineBackground);
    c_.decayLine = line(Id::DecayLine, 55, B::DecayLineBackground);
    // This must stay the last control created: the refresh methods take a non-null size line as
    // the sign that all the others exist. Create any new control above it.
    c_.sizeLine = line(Id::SizeLine, 73, B::SizeLineBackground);

    // Done at the end, when every display has its font, format and text room. Levels and mix stand
    // in one column and share a size, the pre-delay is fitted alone, and the three lines share
    // another.
    shareTextSize({{c_.inputDisplay.get(), levelTexts()},
                   {c_.outputDisplay.get(), levelTexts()},
                   {c_.mixDisplay.get(), mixTexts()}});
    shareTextSize({{c_.preDelayDisplay.get(), preDelayTexts()}});
    shareTextSize(
        {{c_.programLine.get(), programTexts()}, {c_.decayLine.get(), decayTexts()}, {c_.sizeLine.get(), sizeTexts()}});
}

// Takes the editor apart in dependency order: first what can open over it or call into it, then
// the controls, then the bitmaps they draw with, and the window last. Reordering these steps can
// leave something pointing at a freed object.
EditorWindow::~EditorWindow()
{
    // Hidden first, so the controls are not seen vanishing one by one. The window may already be
    // gone if the host destroyed its frame.
    if (window())
        window()->show(false);
    entryDialog_.reset(); // while the control its focus returns to is alive
    peakMenu_.reset();
    contextMenu_.reset();
    programMenu_.reset();
    // The timer stops before the meters are freed, because timerTick uses them without a check.
    if (window())
        window()->killTimer(kMeterTimer);
    help_.reset();
    // The controls go before bitmaps_, since they were given its images and palette as plain
    // pointers.
    c_.inputMeter.reset();
    c_.outputMeter.reset();
    c_.valueDial.reset();
    c_.sizeButton.reset();
    c_.decayButton.reset();
    c_.programButton.reset();
    c_.mixSlider.reset();
    c_.inputSlider.reset();
    c_.outputSlider.reset();
    c_.compareButton.reset();
    c_.monoButton.reset();
    c_.preDelayUpButton.reset();
    c_.preDelayDownButton.reset();
    c_.shapeSlider.reset();
    c_.diffusionSlider.reset();
    c_.bassColorSlider.reset();
    c_.trebleColorSlider.reset();
    c_.colorPad.reset();
    c_.preDelayDisplay.reset();
    c_.mixDisplay.reset();
    c_.inputDisplay.reset();
    c_.outputDisplay.reset();
    c_.programLine.reset();
    c_.decayLine.reset();
    c_.sizeLine.reset();
    bitmaps_.reset();
    // Must be set before the next call, or the Destroy message would be taken for the host's doing
    // and the owner would be told that the window has gone.
    destroying_ = true;
    destroyWindow();
}

// Null once the destructor has released the bitmaps, so callers must accept a missing palette.
const Palette* EditorWindow::palette() const { return bitmaps_ ? bitmaps_->palette() : nullptr; }

// ---- painting ----

std::int32_t EditorWindow::paintAll(Image& target)
{
    // The panel, the pictures and the version text are put together off screen and copied in one
    // step, so the target never shows a half-drawn editor. The order is back to front: the panel
    // would cover anything drawn before it.
    Image picture(panelWidth_, panelHeight_);
    if (panel_)
        blit(picture, 0, 0, *panel_);
    paintPictures(picture);
    const FileVersionInfo versionInfo; // owns the text `version` points into
    const char* version = nullptr;
    const Font* font = scale_ == 1 ? sharedDisplayFont("Arial", kVersionFontHeight) : versionFont_.get();
    // Without version information or a font the text is left out and the rest is painted as usual.
    if (versionInfo.fileVersion(&version) && version && font) {
        const Point at{kVersionText.x * scale_, kVersionText.y * scale_};
        // The box runs from the text's left edge to the panel's right edge, 550 - 182 = 368 pixels
        // at scale 1.
        const Rect box{at.x, at.y, panelWidth_ - at.x, font->height()};
        drawText(picture, *font, version, box, TextFormat::Left | TextFormat::SingleLine | TextFormat::NoClip,
                 pixelOf(kVersionColour, palette()));
    }
    blit(target, 0, 0, picture);
    return 1;
}

void EditorWindow::paintPictures(Image& target)
{
    if (diffusionStrip_) {
        // Frame 8 starts at eight frame widths from the strip's left edge. The frame width is
        // already in device pixels, so only the destination is scaled.
        const int sourceX = diffusionFrame(workingRecord_.diffusion) * diffusionFrameWidth_;
        blit(target, kDiffusionPicture.x * scale_, kDiffusionPicture.y * scale_, diffusionFrameWidth_,
             diffusionFrameHeight_, *diffusionStrip_, sourceX, 0, RasterOp::Copy);
    }
    if (shapeStrip_) {
        // The shape is clamped to 0..2, because a record from the host may hold another value: 5
        // shows the last frame, and the blit stays inside the strip.
        const int sourceX = std::clamp(workingRecord_.roomShape, 0, kShapeFrames - 1) * shapeFrameWidth_;
        blit(target, kShapePicture.x * scale_, kShapePicture.y * scale_, shapeFrameWidth_, shapeFrameHeight_,
             *shapeStrip_, sourceX, 0, RasterOp::Copy);
    }
}

// The layer repaints whole windows; the partial paint still draws only the two pictures.
void EditorWindow::invalidatePictures() { invalidate(false); }

} // namespace qo
