// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's way into a door that holds the effect and the editor together (CLAP and VST3; the
// LV2 editor runs apart and answers through answerRecordRequest): an edit is stored as the door's
// host would store it and then told to the host; the host's own changes reach the open window on
// its timer; the scale the host asks for is kept for the next opening.
#pragma once

#include <cstdint>

#include "effect/EditorAccess.h"
#include "effect/EditorView.h"
#include "effect/ReverbCore.h"

namespace qo {

// What the door tells its host after the editor changed a field (already stored and voiced):
// a begin, set and end of an edit, or an event for the host to record.
class EditListener {
public:
    virtual void fieldEdited(int field) = 0;

protected:
    ~EditListener() = default;
};

class EditorLink final : public EditorAccess {
public:
    EditorLink(ReverbCore& effect, EditListener& host) : effect(effect), host(host) {}

    // A single field is stored with storeField; a whole record (factory load, compare) is
    // loaded whole, and every field it changed is told to the host.
    std::int32_t setFromEditor(std::int32_t index, const ProgramRecord* record) override;
    std::int32_t getProgramRecord(std::int32_t index, ProgramRecord* destination) override;
    std::int32_t readLevels(float* inputPeaks, std::int32_t inputCount, float* outputPeaks,
                            std::int32_t outputCount) override;
    // The switch is the VST2 hosts' affair; the menu entry is greyed here.
    void toggleOldPresetHandling() override {}
    MixRule mixRule() const override { return effect.mixRule(); }

    // On the editor's timer: shows `view` the current record when anything changed it since the
    // last look, the editor's own edits included.
    void showChanges(EditorView& view);
    // The timer's whole round: the window's events and repaints, then the changes to show. False
    // once the window is gone, for the door to forget it.
    bool pump(EditorView& view);

    // The editor's scale the host asked for (from its factor), for the next opening; 0, a factor
    // the editor has no scale for, is refused with false and changes nothing.
    bool takeHostScale(int scale);
    // 0 until the host says: the editor then chooses as it opens.
    int hostScale() const { return askedScale; }

private:
    ReverbCore& effect;
    EditListener& host;
    std::uint32_t shownChanges = ~0u;
    int askedScale = 0;
};

} // namespace qo
