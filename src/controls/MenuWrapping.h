// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Appending to a long popup menu so that it opens a new column before it would leave the screen.
#pragma once

#include "platform/Menu.h"
#include "platform/Window.h"

namespace qo {

// Appends a string item; it starts a new column when the menu already holds a non-zero multiple
// of (screen height / item height − 4) items.
void appendMenuItemWrapped(Menu& menu, int id, const char* text, const WindowSystem& system);

} // namespace qo
