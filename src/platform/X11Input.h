// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What X input means to the window layer: key symbols as virtual-key codes, and the button and
// modifier state of an event as mouse flags.
#pragma once

#include <X11/X.h>

#include <cstdint>
#include <vector>

namespace qo {

// The virtual-key code of a key symbol; 0 for a key the layer has no code for.
int virtualKeyOf(KeySym sym);
// The key symbols that stand for a virtual key (to ask the keyboard for its state).
std::vector<KeySym> keySymsOf(int virtualKey);

std::uint32_t mouseFlagsOf(unsigned state); // buttons, Shift and Control held at an event
std::uint32_t buttonFlag(unsigned button);  // the flag of one button; 0 for wheel and extra buttons

} // namespace qo
