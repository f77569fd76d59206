#include "editor/EditorWindow.h"

#include "controls/FileVersionInfo.h"
#include "controls/Font.h"
#include "controls/MenuWrapping.h"
#include "controls/RasterOps.h"
#include "controls/TextDrawing.h"
#include "editor/EditorLayout.h"
#include "effect/FactoryPrograms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qo {

namespace {

constexpr int kMomentary = ButtonMode::Momentary;

// The diffusion picture's frame for a diffusion offset: 0 at -25, 8 at 0, 16 at +25; held to
// the strip for a record from outside the editor's range.
int diffusionFrame(std::int32_t diffusion)
{
    const float k = std::fabs((float(diffusion) + 25.0f) * 0.02f * 16.0f);
    return k < float(kDiffusionFrames - 1) ? int(k) : kDiffusionFrames - 1;
}

} // namespace

EditorWindow::EditorWindow(Window& parent, EditorAccess* access, EditorServices services)
    : QoGraphics(&parent, 0), access_(access), services_(std::move(services))
{
    bitmaps_ = services_.bitmaps ? std::make_unique<BitmapSet>(kEditorBitmaps, services_.bitmaps)
                                 : std::make_unique<BitmapSet>(kEditorBitmaps);
    if (access_)
        access_->getProgramRecord(kWholeRecord, &workingRecord_);

    palette_ = bitmaps_->palette();
    panel_ = bitmap(BitmapId::Panel);
    diffusionStrip_ = bitmap(BitmapId::DiffusionStrip);
    shapeStrip_ = bitmap(BitmapId::ShapeStrip);
    const Size panelSize = panel_ ? panel_->size() : kPanelSize;
    panelWidth_ = panelSize.width;
    panelHeight_ = panelSize.height;
    if (diffusionStrip_) {
        diffusionFrameWidth_ = diffusionStrip_->width() / kDiffusionFrames;
        diffusionFrameHeight_ = diffusionStrip_->height();
    }
    if (shapeStrip_) {
        shapeFrameWidth_ = shapeStrip_->width() / kShapeFrames;
        shapeFrameHeight_ = shapeStrip_->height();
    }

    create("Qo Reverb", {0, 0, panelWidth_, panelHeight_});
    createControls();
    setNumberFromIndex();
    refreshFromRecord(kWholeRecord, workingRecord_);
    compareRecord_ = workingRecord_;
    createMenus();
    if (!window()->setTimer(kMeterTimer, kMeterInterval))
        system().showWarning(window(), "Too much timer!", "QoReverb");
    window()->show(true);
    invalidate(true); // the first paint draws the panel
    help_ = std::make_unique<HelpFile>(window(), "QoReverb.hlp", kHelpTable);
}

void EditorWindow::createControls()
{
    Window* w = window();
    const Palette* pal = palette();
    namespace B = BitmapId;
    namespace Id = ControlId;

    c_.inputMeter = std::make_unique<QoMeter>(w, Id::InputMeter, 41, 38, bitmap(B::InputMeterUnlit), bitmap(B::MeterLit), pal);
    c_.outputMeter = std::make_unique<QoMeter>(w, Id::OutputMeter, 41, 66, bitmap(B::OutputMeterUnlit), bitmap(B::MeterLit), pal);
    for (QoMeter* meter : {c_.inputMeter.get(), c_.outputMeter.get()}) {
        meter->setPeakMarker(2);
        meter->setDecay(0.95f);
        meter->setHoldTime(32);
    }

    c_.monoButton = std::make_unique<QoButton>(w, Id::MonoButton, ButtonMode::Toggle, 139, 186, bitmap(B::ButtonOn), bitmap(B::ButtonOff), nullptr, pal);
    c_.monoButton->setDisabledImage(bitmap(B::ToggleDisabled)); // for good: the plug-in has one input
    c_.compareButton = std::make_unique<QoButton>(w, Id::CompareButton, kMomentary, 31, 186, bitmap(B::ButtonOn), bitmap(B::ButtonOff), nullptr, pal);
    c_.programButton = std::make_unique<QoButton>(w, Id::ProgramButton, kMomentary, 372, 37, bitmap(B::ButtonOn), bitmap(B::ButtonOff), nullptr, pal);
    c_.decayButton = std::make_unique<QoButton>(w, Id::DecayButton, kMomentary, 372, 56, bitmap(B::ButtonOn), bitmap(B::ButtonOff), nullptr, pal);
    c_.decayButton->setState(1);
    c_.sizeButton = std::make_unique<QoButton>(w, Id::SizeButton, kMomentary, 372, 75, bitmap(B::ButtonOn), bitmap(B::ButtonOff), nullptr, pal);
    c_.preDelayUpButton = std::make_unique<QoButton>(w, Id::PreDelayUpButton, kMomentary, 477, 132, bitmap(B::UpOn), bitmap(B::UpOff), nullptr, pal);
    c_.preDelayUpButton->setAutoRepeat(true);
    c_.preDelayDownButton = std::make_unique<QoButton>(w, Id::PreDelayDownButton, kMomentary, 477, 170, bitmap(B::DownOn), bitmap(B::DownOff), nullptr, pal);
    c_.preDelayDownButton->setAutoRepeat(true);
    c_.preDelayDisplay = std::make_unique<QoDisplay>(w, Id::PreDelayDisplay, 479, 154, bitmap(B::PreDelayBackground), kLineColour, kDisplayFontHeight, pal);
    c_.preDelayDisplay->setFormat(kReadoutFormat);
    showPreDelay();

    c_.mixSlider = std::make_unique<QoSlider>(w, Id::MixSlider, 31, 164, bitmap(B::LongTrack), nullptr, bitmap(B::Knob), bitmap(B::KnobMask), 100, nullptr, std::vector<Point>{}, pal);
    c_.mixSlider->setRange(0.0f, 100.0f);
    c_.mixSlider->setValue(float(workingRecord_.mix));
    c_.mixSlider->setDisabledImage(bitmap(B::LongTrackDisabled)); // for good: the effect holds mix at 100
    workingRecord_.mix = 100;
    c_.mixDisplay = std::make_unique<QoDisplay>(w, Id::MixDisplay, 176, 163, bitmap(B::LevelBackground), kLevelColour, kDisplayFontHeight, pal);
    c_.mixDisplay->setFormat(kReadoutFormat);
    c_.mixDisplay->setText("%d%%", workingRecord_.mix);
    if (c_.mixDisplay->window())
        c_.mixDisplay->window()->show(false);

    c_.inputSlider = std::make_unique<QoSlider>(w, Id::InputSlider, 31, 123, bitmap(B::LongTrack), nullptr, bitmap(B::InputKnob), bitmap(B::KnobMask), 70, nullptr, std::vector<Point>{}, pal);
    c_.inputSlider->setRange(-70.0f, 0.0f);
    c_.inputDisplay = std::make_unique<QoDisplay>(w, Id::InputDisplay, 176, 122, bitmap(B::LevelBackground), kLevelColour, kDisplayFontHeight, pal);
    c_.inputDisplay->setFormat(kReadoutFormat);
    c_.inputDisplay->setText("%ddB", workingRecord_.inputLevel);
    c_.outputSlider = std::make_unique<QoSlider>(w, Id::OutputSlider, 31, 143, bitmap(B::LongTrack), nullptr, bitmap(B::OutputKnob), bitmap(B::KnobMask), 70, nullptr, std::vector<Point>{}, pal);
    c_.outputSlider->setRange(-70.0f, 0.0f);
    c_.outputDisplay = std::make_unique<QoDisplay>(w, Id::OutputDisplay, 176, 142, bitmap(B::LevelBackground), kLevelColour, kDisplayFontHeight, pal);
    c_.outputDisplay->setFormat(kReadoutFormat);
    c_.outputDisplay->setText("%ddB", workingRecord_.outputLevel);

    c_.shapeSlider = std::make_unique<QoSlider>(w, Id::ShapeSlider, 220, 185, bitmap(B::ShortTrack), nullptr, bitmap(B::Knob), bitmap(B::KnobMask), 2, nullptr, std::vector<Point>{}, pal);
    c_.shapeSlider->setRange(0.0f, 2.0f);
    c_.diffusionSlider = std::make_unique<QoSlider>(w, Id::DiffusionSlider, 296, 185, bitmap(B::ShortTrack), nullptr, bitmap(B::Knob), bitmap(B::KnobMask), 50, nullptr, std::vector<Point>{}, pal);
    c_.diffusionSlider->setRange(-25.0f, 25.0f);
    c_.bassColorSlider = std::make_unique<QoSlider>(w, Id::BassColorSlider, 373, 185, bitmap(B::ShortTrack), nullptr, bitmap(B::Knob), bitmap(B::KnobMask), 7, nullptr, std::vector<Point>{}, pal);
    c_.bassColorSlider->setRange(0.0f, 7.0f);
    c_.trebleColorSlider = std::make_unique<QoSlider>(w, Id::TrebleColorSlider, 438, 122, bitmap(B::VerticalTrack), nullptr, bitmap(B::VerticalKnob), bitmap(B::VerticalKnobMask), 7, nullptr, std::vector<Point>{}, pal);
    c_.trebleColorSlider->setRange(0.0f, 7.0f);

    c_.valueDial = std::make_unique<QoDial>(w, Id::ValueDial, 468, 34, bitmap(B::DialFace), bitmap(B::DialKnob), bitmap(B::DialKnobMask), pal, 100, 45.0f);
    const DialMode& mode = kDialModes[dialMode_];
    c_.valueDial->setRange(mode.min, mode.max);
    c_.valueDial->setSteps(mode.steps);

    c_.colorPad = std::make_unique<QoShapePad>(w, Id::ColorPad, 372, 121, bitmap(B::PadBackground), bitmap(B::PadHighlight), bitmap(B::PadGlow), bitmap(B::PadGlowMask), pal);

    c_.programLine = std::make_unique<QoStepDisplay>(w, Id::ProgramLine, 223, 36, bitmap(B::ProgramLineBackground), kLineColour, kDisplayFontHeight, pal);
    c_.decayLine = std::make_unique<QoStepDisplay>(w, Id::DecayLine, 223, 55, bitmap(B::DecayLineBackground), kLineColour, kDisplayFontHeight, pal);
    c_.sizeLine = std::make_unique<QoStepDisplay>(w, Id::SizeLine, 223, 73, bitmap(B::SizeLineBackground), kLineColour, kDisplayFontHeight, pal);
    for (QoStepDisplay* line : {c_.programLine.get(), c_.decayLine.get(), c_.sizeLine.get()}) {
        line->setFormat(kLineFormat);
        line->setClickMode(kLineClickMode);
        line->setNotifyMask(kLineNotifyMask);
    }
}

void EditorWindow::createMenus()
{
    peakMenu_.emplace();
    peakMenu_->appendString(MenuId::ResetPeakHold, "&Reset Peak Hold");
    peakMenu_->appendSeparator();
    peakMenu_->appendString(MenuId::ActivatePeakHold, "&Activate Peak Hold");
    peakMenu_->appendString(MenuId::DeactivatePeakHold, "&Deactivate Peak Hold");
    peakMenu_->appendSeparator();
    peakMenu_->appendString(MenuId::Cancel, "&Cancel");

    programMenu_.emplace();
    for (int i = 0; i < kFactoryProgramCount; ++i)
        appendMenuItemWrapped(*programMenu_, i + 1, kFactoryPrograms[std::size_t(i)].name, system());
    programMenu_->appendSeparator();
    programMenu_->appendString(MenuId::OldPresetHandling, "&Use Old Preset Handling (global)");
    programMenu_->appendSeparator();
    programMenu_->appendString(MenuId::Cancel, "&Cancel");

    contextMenu_.emplace();
    contextMenu_->appendString(MenuId::WhatsThis, "&What's This?");
}

EditorWindow::~EditorWindow()
{
    if (window()) {
        window()->show(false);
        window()->killTimer(kMeterTimer);
    }
    peakMenu_.reset();
    contextMenu_.reset();
    programMenu_.reset();
    help_.reset();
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
    destroying_ = true;
    destroyWindow();
}

const Palette* EditorWindow::palette() const { return bitmaps_ ? bitmaps_->palette() : nullptr; }

// ---- painting ----

std::int32_t EditorWindow::paintAll(Image& target)
{
    realizePalette(true, window());
    Image picture(panelWidth_, panelHeight_);
    if (panel_)
        blit(picture, 0, 0, *panel_);
    paintPictures(picture);
    const FileVersionInfo versionInfo; // owns the text `version` points into
    const char* version = nullptr;
    if (versionInfo.fileVersion(&version) && version)
        if (const Font* font = sharedDisplayFont("Arial", 11))
            drawText(picture, *font, version, {kVersionText.x, kVersionText.y, panelWidth_ - kVersionText.x, font->height()},
                     TextFormat::Left | TextFormat::SingleLine | TextFormat::NoClip, pixelOf(kVersionColour, palette()));
    blit(target, 0, 0, picture);
    return 1;
}

void EditorWindow::paintPictures(Image& target)
{
    if (diffusionStrip_)
        blit(target, kDiffusionPicture.x, kDiffusionPicture.y, diffusionFrameWidth_, diffusionFrameHeight_, *diffusionStrip_,
             diffusionFrame(workingRecord_.diffusion) * diffusionFrameWidth_, 0, RasterOp::Copy);
    if (shapeStrip_)
        blit(target, kShapePicture.x, kShapePicture.y, shapeFrameWidth_, shapeFrameHeight_, *shapeStrip_,
             std::clamp(workingRecord_.roomShape, 0, kShapeFrames - 1) * shapeFrameWidth_, 0, RasterOp::Copy);
}

// The layer repaints whole windows; the partial paint still draws only the two pictures.
void EditorWindow::invalidatePictures() { invalidate(false); }

} // namespace qo
