// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor window may ask of the effect behind it.
#pragma once

#include <cstdint>

#include "effect/MixRule.h"
#include "program/ProgramRecord.h"

namespace qo {

class EditorAccess {
public:
    // The user changed the value at `index` of the editor's working copy `record`, or loaded a
    // whole record (-1) or a factory program (-2). Answers 1.
    virtual std::int32_t setFromEditor(std::int32_t index, const ProgramRecord* record) = 0;
    // Index -1: copies the current program's record to destination and answers 1; any other
    // index answers 0 and copies nothing.
    virtual std::int32_t getProgramRecord(std::int32_t index, ProgramRecord* destination) = 0;
    // Reads and resets the engine's peak meters. inputCount is at most 2, outputCount is 2.
    // Answers 1.
    virtual std::int32_t readLevels(float* inputPeaks, std::int32_t inputCount, float* outputPeaks,
                                    std::int32_t outputCount) = 0;
    // The program menu's old preset handling entry: flips the process-wide switch, stores it in
    // the settings file, sets this effect's chunk flag and tells the other instances.
    virtual void toggleOldPresetHandling() = 0;
    // How the effect keeps the mix: whether the MIX slider moves, and what it stores.
    virtual MixRule mixRule() const = 0;

protected:
    ~EditorAccess() = default;
};

} // namespace qo
