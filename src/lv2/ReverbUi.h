// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as an LV2 UI: the same EditorWindow, reaching the plug-in through its ports. An
// edit becomes port writes through the host's write function; the host's port events become
// the record the editor shows, and the meters it draws.
#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>

#include "editor/HostedEditor.h"
#include "effect/EditorAccess.h"
#include "lv2/PortLayout.h"

namespace qo {

class ReverbUi final : public EditorAccess {
public:
    // Null without a parent window, or when the editor cannot be made there. The editor opens at
    // the scale of the host's ui:scaleFactor when the host passes one. Sets *widget to the
    // editor's X window and tells the host the size it draws when it offers ui:resize. Only
    // changed fields of a whole record are written.
    static ReverbUi* create(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_Feature* const* features,
                            LV2UI_Widget* widget) noexcept;

    // A control's value (format 0, one float) in the field's units, or a meter's level.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
    // The window's events and a refresh the port events left; nonzero once the window is gone.
    int idle();

    std::int32_t setFromEditor(std::int32_t index, const ProgramRecord* edited) override;
    std::int32_t getProgramRecord(std::int32_t index, ProgramRecord* destination) override;
    std::int32_t readLevels(float* inputPeaks, std::int32_t inputCount, float* outputPeaks,
                            std::int32_t outputCount) override;
    // The switch is the VST2 hosts' affair; the menu entry is greyed here.
    void toggleOldPresetHandling() override {}
    // The plug-in always replaces the host's signal.
    MixRule mixRule() const override { return MixRule(true); }

private:
    ReverbUi(LV2UI_Write_Function write, LV2UI_Controller controller);
    void writeField(int field);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    ProgramRecord record = kDefaultRecord;   // as the ports last said, or the editor last wrote
    float meters[lv2port::kMeterCount] = {}; // the highest level since the editor last read
    bool refreshPending = false;
    std::unique_ptr<HostedEditorView> view;
};

} // namespace qo
