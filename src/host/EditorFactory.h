// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// How the bridge gets its window without depending on the editor, which is built above the
// effect: the plug-in installs the factory as it loads. Without one (the effect linked into a
// program of its own), opening takes the path of a window that could not be created.
#pragma once

#include <memory>

#include "effect/EditorAccess.h"

namespace qo {

class EditorView;

// The editor inside the host's window `parentWindow` (on Linux an X11 window id), or null when
// it cannot be made. Never throws.
using EditorFactory = std::unique_ptr<EditorView> (*)(void* parentWindow, EditorAccess* access);

void setEditorFactory(EditorFactory factory);

// The size in pixels the editor's window will have, as far as it is known before it opens
// (the open window then answers its own); without one, the panel's 550 x 250. It touches no
// display.
struct EditorPixels {
    int width;
    int height;
};
using EditorSizer = EditorPixels (*)();

void setEditorSizer(EditorSizer sizer);

} // namespace qo
