// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's editor is the X11 one, inside the host's window. It is installed as the library
// loads, before a host can make an instance; making it touches no display.
#include "editor/HostedEditor.h"
#include "host/EditorFactory.h"

namespace qo {

namespace {

std::unique_ptr<EditorView> openEditor(void* parentWindow, EditorAccess* access)
{
    return openHostedEditor(parentWindow, access);
}

EditorPixels hostedSize()
{
    const Size s = settingsEditorSize();
    return {s.width, s.height};
}

__attribute__((constructor)) void installEditor()
{
    setEditorFactory(&openEditor);
    setEditorSizer(&hostedSize);
}

} // namespace

} // namespace qo
