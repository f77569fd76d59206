// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The records controls hand their parent with a value notification, and the event codes.
#pragma once

#include <cstdint>

namespace qo {

// Event codes of dials, sliders and displays; the same bits form their notify masks.
namespace Notify {
constexpr std::int32_t Press = 1;
constexpr std::int32_t Release = 2;
constexpr std::int32_t Drag = 4;
constexpr std::int32_t Key = 8;
constexpr std::int32_t Page = 16;
constexpr std::int32_t Repeat = 32;
} // namespace Notify

// Dial and slider.
struct ControlEvent {
    float value;
    std::int32_t modifiers;
    std::int32_t code;
};

// QoStepDisplay.
struct StepEvent {
    std::int32_t step;
    std::int32_t modifiers;
    std::int32_t code;
};

// QoShapePad.
struct ShapeEvent {
    std::int32_t x;
    std::int32_t y;
};

} // namespace qo
