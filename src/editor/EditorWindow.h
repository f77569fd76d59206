// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's editor: a 550 x 250 child window of the host's editor frame (1100 x 500 at the
// window system's scale 2, with the artwork drawn twice as fine), painted from one panel bitmap
// and holding 25 toolkit controls. It keeps a working copy of the current program, shows it in
// the controls and reports every change to the effect through EditorAccess; the effect asks it
// to refresh when the host changes the program or a parameter.
#pragma once

#include "controls/BitmapSet.h"
#include "controls/Font.h"
#include "controls/HelpFile.h"
#include "controls/QoButton.h"
#include "controls/QoDial.h"
#include "controls/QoDisplay.h"
#include "controls/QoGraphics.h"
#include "controls/QoMeter.h"
#include "controls/QoShapePad.h"
#include "controls/QoSlider.h"
#include "controls/ValueEntryDialog.h"
#include "editor/EditRange.h"
#include "editor/ValueEntry.h"
#include "effect/EditorAccess.h"
#include "effect/EditorView.h"
#include "platform/Menu.h"
#include "program/ProgramRecord.h"

#include <functional>
#include <memory>
#include <optional>

namespace qo {

// What the host environment lends the editor beyond its parent window and the effect.
struct EditorServices {
    BitmapFinder bitmaps = nullptr;   // null: the module's bitmap resources
    AskValue askValue;                // typed value entry; empty: the value-entry dialog
    std::function<void()> windowGone; // the window was destroyed from outside (see below)
};

// What shows a field again once the editor has edited it: the level read-outs (and the
// level's slider, when the edit came from elsewhere), the mix read-out, the shape and diffusion
// pictures, the colour pad, the dial with its lines, the pre-delay read-out.
enum class EditorReadOut { Levels, LevelAndSlider, Mix, Pictures, ColourPad, Display, PreDelay };

class EditorWindow final : public QoGraphics, public EditorView {
public:
    // The window is made in `parent` (the host's editor frame) on the parent's window system.
    EditorWindow(Window& parent, EditorAccess* access, EditorServices services = {});
    ~EditorWindow() override;

    // What the host loaded: the program line names the factory program it sounds as, if any.
    void refreshFromRecord(std::int32_t index, const ProgramRecord* record) override;

    const Palette* palette() const override;
    std::int32_t handleMessage(const Message& message) override;

    // A window destroyed from outside leaves this object alive but inert (its controls'
    // windows are gone too); `windowGone` tells the owner, who deletes it when it likes.
    bool windowGone() const override { return windowGone_; }

    int scale() const { return scale_; }

private:
    friend struct EditorProbe; // the tests' view (tests/editor/EditorProbe.h)

    struct Controls {
        std::unique_ptr<QoMeter> inputMeter, outputMeter;
        std::unique_ptr<QoButton> monoButton, compareButton;
        std::unique_ptr<QoDial> valueDial;
        std::unique_ptr<QoButton> programButton, decayButton, sizeButton;
        std::unique_ptr<QoSlider> mixSlider;
        std::unique_ptr<QoDisplay> mixDisplay;
        std::unique_ptr<QoSlider> inputSlider;
        std::unique_ptr<QoDisplay> inputDisplay;
        std::unique_ptr<QoSlider> outputSlider;
        std::unique_ptr<QoDisplay> outputDisplay;
        std::unique_ptr<QoButton> preDelayUpButton, preDelayDownButton;
        std::unique_ptr<QoDisplay> preDelayDisplay;
        std::unique_ptr<QoSlider> diffusionSlider, shapeSlider, bassColorSlider, trebleColorSlider;
        std::unique_ptr<QoStepDisplay> programLine, decayLine, sizeLine;
        std::unique_ptr<QoShapePad> colorPad;
    };

    // Construction and painting (EditorWindow.cpp).
    void createControls();
    const Image* bitmap(int id) const { return bitmaps_ ? bitmaps_->bitmap(id) : nullptr; }
    std::int32_t paintAll(Image& target);
    void paintPictures(Image& target);
    void invalidatePictures();

    // Messages, edit runs, factory loads, meters (EditorInteraction.cpp).
    void notification(const NotifyHeader& header);
    MixRule mixRule() const; // the effect's; without one, the mix is held
    void beginEdit(int index);
    void apply(int index);
    void loadFactory(int index);
    void compare();
    void setNumberFromIndex();
    void showMatchingProgram();
    void timerTick();

    // What each control does (EditorBindings.cpp).
    void command(const CommandInfo& info);
    EditRange editRangeOf(int parameter) const;
    void edit(int parameter, std::int64_t value, EditorReadOut readOut);
    void stepPreDelay(int delta);
    void stepProgramLine(const StepEvent& e);
    void dialChanged(float value);
    void padChanged(const ShapeEvent& e);

    // Typed value entry (EditorValueEntry.cpp).
    void typedEntry(const NotifyHeader& header);
    float typedQuestion(int parameter) const;
    std::int64_t storedFromTyped(int parameter, float typed) const;
    void askValue(const ValueQuestion& question, ValueAnswer answer);

    // Popup menus and help (EditorMenus.cpp).
    void createMenus();
    void contextClick(const NotifyHeader& header);
    void peakMenuChoice(int choice);
    void programMenuClick();
    void programMenuChoice(int choice);
    // The help for a control, or the general topic; the F1 key and "What's This?" end here.
    void showHelp(const HelpInfo* info);

    // What the editor shows (EditorReadOuts.cpp).
    // Index -1 or 19: the whole record is shown; -2: all but mix, input and output level.
    // Answers false, changing nothing, for any other index.
    bool refreshFromRecord(int index, const ProgramRecord& record);
    // The three lines, the pre-delay read-out, the mode buttons and the dial's range.
    void refreshDisplay();
    // The value dial's range and steps for the dial mode.
    void fitDialToMode();
    void show(EditorReadOut readOut, int parameter);
    void showLevels();
    void showMix();
    void showColourPad();
    void showPreDelay();
    void showLines();
    void showProgramLine();
    std::int32_t roomPreDelay() const; // the room's early pre-delay, which the read-out adds to the offset
    int shownPreDelay() const;

    EditorAccess* access_;
    EditorServices services_;
    int scale_;                         // the window system's, fixed for the editor's life
    std::unique_ptr<Font> versionFont_; // at scales other than 1
    ProgramRecord workingRecord_{};
    int dialMode_ = 1;
    int factoryIndex_ = 0;
    char numberText_[8] = {};
    ProgramRecord compareRecord_{};
    std::unique_ptr<HelpFile> help_;
    std::unique_ptr<ValueEntryDialog> entryDialog_; // kept after closing, never deleted under its handler
    ValueEntryRequest entryRequest_;
    std::unique_ptr<BitmapSet> bitmaps_;
    Controls c_;
    const Image* panel_ = nullptr;
    const Image* diffusionStrip_ = nullptr;
    const Image* shapeStrip_ = nullptr;
    std::optional<Menu> peakMenu_, contextMenu_, programMenu_;
    int panelWidth_ = 0, panelHeight_ = 0;
    int diffusionFrameWidth_ = 0, diffusionFrameHeight_ = 0;
    int shapeFrameWidth_ = 0, shapeFrameHeight_ = 0;
    int lastEdited_ = -1;
    bool destroying_ = false;
    bool windowGone_ = false;
};

} // namespace qo
