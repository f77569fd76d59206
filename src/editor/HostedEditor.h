// The editor inside a host's window on X11, as the plug-in's bridge holds it: a display
// connection of its own, the host's window adopted as the parent, the editor window in it.
#pragma once

#include "effect/EditorAccess.h"
#include "effect/EditorBridge.h"

#include <memory>

namespace qo {

// `parentWindow` is the host's X11 window id. Null when the display cannot be opened, there is
// no such window or the editor cannot be made; nothing is left behind then. Never throws.
// Everything of the editor lives on the calling thread: idle and delete it there.
std::unique_ptr<EditorView> openHostedEditor(void* parentWindow, EditorAccess* access);

} // namespace qo
