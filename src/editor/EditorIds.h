// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's control ids (also their help contexts), the popup menus' item ids, and the
// lookup of a control's row in the editor's tables.
#pragma once

#include <cstddef>

namespace qo {

namespace ControlId {
constexpr int InputMeter = 101;
constexpr int OutputMeter = 102;
constexpr int MonoButton = 103;
constexpr int ValueDial = 104;
constexpr int ProgramButton = 105;
constexpr int DecayButton = 106;
constexpr int SizeButton = 107;
constexpr int MixSlider = 108;
constexpr int InputSlider = 109;
constexpr int OutputSlider = 110;
constexpr int PreDelayUpButton = 111;
constexpr int PreDelayDownButton = 112;
constexpr int ShapeSlider = 113;
constexpr int DiffusionSlider = 114;
constexpr int BassColorSlider = 115;
constexpr int TrebleColorSlider = 116;
constexpr int CompareButton = 117;
constexpr int ColorPad = 118;
constexpr int PreDelayDisplay = 119;
constexpr int MixDisplay = 120;
constexpr int InputDisplay = 121;
constexpr int OutputDisplay = 122;
constexpr int ProgramLine = 123;
constexpr int DecayLine = 124;
constexpr int SizeLine = 125;
} // namespace ControlId

namespace MenuId {
constexpr int Cancel = 0;
constexpr int ActivatePeakHold = 1;
constexpr int DeactivatePeakHold = 2;
constexpr int ResetPeakHold = 3;
constexpr int WhatsThis = 9;
constexpr int OldPresetHandling = 1000; // the program menu's factory programs are 1..count
} // namespace MenuId

// The row of `table` whose `control` is `id`, or null.
template <class Row, std::size_t N> constexpr const Row* rowOfControl(const Row (&table)[N], int id)
{
    for (const Row& row : table) {
        if (row.control == id)
            return &row;
    }
    return nullptr;
}

} // namespace qo
