// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The events every window of ours selects, and the pointer events its grabs ask for; private to
// the X11 window system's files.
#pragma once

#include <X11/X.h>

namespace qo {

constexpr long kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr long kWindowEvents = ExposureMask | kPointerEvents | KeyPressMask | KeyReleaseMask | FocusChangeMask |
    StructureNotifyMask | OwnerGrabButtonMask;

} // namespace qo
