// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the editor's controls sit on the 550 × 250 panel and which bitmaps each one shows: the
// artwork prints its labels around these places, and the preview puts the controls there.
#pragma once

namespace artgen {

enum class Kind { Meter, Button, Dial, Slider, Display, StepDisplay, Pad };

// id, kind, x, y, then the bitmaps in the order the control takes them (0 = none)
struct PanelControl {
    int id;
    Kind kind;
    int x, y;
    int bitmaps[4];
};

constexpr PanelControl kPanelControls[] = {
    {101, Kind::Meter, 41, 38, {107, 106}},
    {102, Kind::Meter, 41, 66, {108, 106}},
    {103, Kind::Button, 139, 186, {109, 110, 111}},
    {117, Kind::Button, 31, 186, {109, 110}},
    {105, Kind::Button, 372, 37, {109, 110}},
    {106, Kind::Button, 372, 56, {109, 110}},
    {107, Kind::Button, 372, 75, {109, 110}},
    {111, Kind::Button, 477, 132, {124, 125}},
    {112, Kind::Button, 477, 170, {126, 127}},
    {119, Kind::Display, 479, 154, {123}},
    {108, Kind::Slider, 31, 164, {116, 119, 117, 139}},
    {120, Kind::Display, 176, 163, {135}},
    {109, Kind::Slider, 31, 123, {116, 118, 117}},
    {121, Kind::Display, 176, 122, {135}},
    {110, Kind::Slider, 31, 143, {116, 134, 117}},
    {122, Kind::Display, 176, 142, {135}},
    {113, Kind::Slider, 220, 185, {115, 119, 117}},
    {114, Kind::Slider, 296, 185, {115, 119, 117}},
    {115, Kind::Slider, 373, 185, {115, 119, 117}},
    {116, Kind::Slider, 438, 122, {122, 120, 121}},
    {104, Kind::Dial, 468, 34, {112, 113, 114}},
    {118, Kind::Pad, 372, 121, {131, 130, 128, 129}},
    {123, Kind::StepDisplay, 223, 36, {136}},
    {124, Kind::StepDisplay, 223, 55, {137}},
    {125, Kind::StepDisplay, 223, 73, {138}},
};

// The two pictures the editor paints itself from frame strips.
constexpr int kDiffusionPictureX = 295, kDiffusionPictureY = 121;
constexpr int kShapePictureX = 219, kShapePictureY = 121;
constexpr int kDiffusionFrames = 17, kShapeFrames = 3;
// Where the editor writes the version, and the strip that opens the program menu.
constexpr int kVersionX = 182, kVersionY = 224;
constexpr int kNameStripTop = 218;

} // namespace artgen
