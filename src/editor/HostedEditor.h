// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor inside a host's window on X11, as the plug-in's bridge holds it: a display
// connection of its own, the host's window adopted as the parent, the editor window in it.
#pragma once

#include "effect/EditorAccess.h"
#include "effect/EditorView.h"
#include "platform/Geometry.h"

#include <memory>

namespace qo {

class X11WindowSystem;

// The scale the editor opens at on this connection's display: EditorScale from the settings
// file, else the server's Xft.dpi (see EditorScale.h).
int chosenEditorScale(const X11WindowSystem& system);

// The editor's size in pixels before it opens, without a look at the screen: the panel's at
// the settings file's EditorScale, or at 1 when the scale is automatic. Once open, the editor
// answers its own size, the server's Xft.dpi included.
Size settingsEditorSize();
// The size the editor opens at for a door that knows the host's scale (1 or 2), else as
// settingsEditorSize says (0).
Size openingEditorSize(int scale);

// What a host that embeds windows by id needs besides: the editor window's own X id.
class HostedEditorView : public EditorView {
public:
    virtual unsigned long nativeWindow() const = 0;
};

// `parentWindow` is the host's X11 window id; the editor is made at `scale` (1 or 2) when a
// door knows the host's (see scaleOfHostFactor), else at chosenEditorScale(). Null when the
// display cannot be opened, there is no such window or the editor cannot be made; nothing is
// left behind then. Never throws. Everything of the editor lives on the calling thread: idle
// and delete it there.
std::unique_ptr<HostedEditorView> openHostedEditor(void* parentWindow, EditorAccess* access, int scale = 0);

} // namespace qo
