// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// How the editor asks the user to type a value: a one-line box at a screen point showing the
// current value and its units. The answer, given once the user has closed the box (from a later
// pump, the host running meanwhile), is the typed number, or nothing when the user cancelled.
// By default the editor runs the value-entry dialog; an owner may answer otherwise.
#pragma once

#include "platform/Geometry.h"
#include "platform/Window.h"

#include <functional>
#include <optional>

namespace qo {

struct ValueQuestion {
    float value = 0.0f;
    const char* units = "";
    Point screen{};                // the box's lower edge sits here
    Window* focusReturn = nullptr; // the control that gets the keyboard focus back
};

using ValueAnswer = std::function<void(std::optional<float> typed)>;
using AskValue = std::function<void(const ValueQuestion& question, ValueAnswer answer)>;

} // namespace qo
