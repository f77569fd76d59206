// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's fixed figures: bitmaps, text colours, the pictures it paints itself, the dial's
// modes and the help table.
#pragma once

#include "controls/HelpFile.h"
#include "editor/EditRange.h"
#include "editor/EditorIds.h"
#include "platform/Geometry.h"
#include "platform/Palette.h"
#include "program/FactoryPrograms.h"

#include <array>

namespace qo {

// The bitmap ids 105..139, panel first: its colour table gives the palette.
constexpr int kFirstBitmap = 105;
constexpr int kBitmapCount = 35;
constexpr std::array<int, kBitmapCount> kEditorBitmaps = [] {
    std::array<int, kBitmapCount> ids{};
    for (int i = 0; i < kBitmapCount; ++i)
        ids[std::size_t(i)] = kFirstBitmap + i;
    return ids;
}();

namespace BitmapId {
constexpr int Panel = 105;
constexpr int MeterLit = 106, InputMeterUnlit = 107, OutputMeterUnlit = 108;
constexpr int ButtonOn = 109, ButtonOff = 110, ToggleDisabled = 111;
constexpr int DialFace = 112, DialKnob = 113, DialKnobMask = 114;
constexpr int ShortTrack = 115, LongTrack = 116, KnobMask = 117;
constexpr int InputKnob = 118, Knob = 119, OutputKnob = 134;
constexpr int VerticalKnob = 120, VerticalKnobMask = 121, VerticalTrack = 122;
constexpr int PreDelayBackground = 123, UpOn = 124, UpOff = 125, DownOn = 126, DownOff = 127;
constexpr int PadGlow = 128, PadGlowMask = 129, PadHighlight = 130, PadBackground = 131;
constexpr int DiffusionStrip = 132, ShapeStrip = 133;
constexpr int LevelBackground = 135;
constexpr int ProgramLineBackground = 136, DecayLineBackground = 137, SizeLineBackground = 138;
constexpr int LongTrackDisabled = 139;
} // namespace BitmapId

// The editor's size in layout pixels; used too when the panel bitmap is missing, so the window
// still covers the editor's rectangle.
constexpr Size kPanelSize = {550, 250};
// The editor's window at `scale` (1 or 2 device pixels to a layout pixel), as a host frames it.
constexpr Size editorSize(int scale) { return {kPanelSize.width * scale, kPanelSize.height * scale}; }
constexpr int kDiffusionFrames = 17;
constexpr int kShapeFrames = 3;
constexpr Point kDiffusionPicture = {295, 121};
constexpr Point kShapePicture = {219, 121};
constexpr Point kVersionText = {182, 224};

constexpr Colour kLineColour = kPaletteIndexFlag | 0x9E;
constexpr Colour kLevelColour = kPaletteIndexFlag | 0xFF;
constexpr Colour kVersionColour = kPaletteIndexFlag | 0x15;
constexpr int kDisplayFontHeight = 13;
constexpr int kVersionFontHeight = 11;
constexpr int kMeterPeakMarker = 2;
// Where text may go in a read-out or a line (of the control's rectangle, at `scale`): clear of
// the box on every side by a margin, so no text touches the frame the background draws.
constexpr int kTextMargin = 2;
constexpr Rect textRoom(Rect control, int scale)
{
    const int m = kTextMargin * scale;
    return {m, m, control.width - 2 * m, control.height - 2 * m};
}
constexpr std::uint32_t kReadoutFormat = 0x125; // centred on one line, unclipped
constexpr std::uint32_t kLineFormat = 0x124;    // left on one line, unclipped
constexpr std::int32_t kLineClickMode = -1;     // click / double-click
constexpr std::int32_t kLineNotifyMask = 0x2A;  // release, key, repeat

constexpr int kMeterTimer = 100;
constexpr unsigned kMeterInterval = 55; // ms
constexpr int kNameStripTop = 218;      // a click below opens the program menu

// What the value dial edits, by dial mode: the factory programs (a load, reported as -2), the
// decay, the room size.
struct DialMode {
    int parameter;
    EditRange range;
};
constexpr DialMode kDialModes[3] = {
    {kWholeRecordExceptLevels, {0, kFactoryProgramCount - 1}},
    {kDecayTimeParameter, editRange(kDecayTimeParameter)},
    {kRoomSizeParameter, editRange(kRoomSizeParameter)},
};

// Control ids with their help contexts; the diffusion and colour sliders are not listed and
// get the general topic.
constexpr HelpContext kHelpTable[] = {
    {108, 108}, {120, 120}, {101, 101}, {102, 102}, {103, 103}, {104, 104}, {105, 105}, {106, 106}, {107, 107},
    {108, 108}, {109, 109}, {110, 110}, {111, 111}, {112, 112}, {113, 113}, {117, 117}, {118, 118}, {119, 119},
    {120, 120}, {121, 121}, {122, 122}, {123, 123}, {124, 124}, {125, 125}, {0, 0},
};

} // namespace qo
