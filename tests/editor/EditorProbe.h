// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' view inside an editor window: the state behind what it shows (the working and
// compare records, the dial's mode, the program line's number, the field edited last), its
// controls and menus, and the refresh that loads a record without naming its program.
#pragma once

#include "editor/EditorWindow.h"

namespace qo {

struct EditorProbe {
    using Controls = EditorWindow::Controls;

    explicit EditorProbe(EditorWindow& window) : editor(window) {}

    const ProgramRecord& workingRecord() const { return editor.workingRecord_; }
    const ProgramRecord& compareRecord() const { return editor.compareRecord_; }
    int dialMode() const { return editor.dialMode_; }
    int factoryIndex() const { return editor.factoryIndex_; }
    const char* numberText() const { return editor.numberText_; }
    int lastEdited() const { return editor.lastEdited_; }
    const Controls& controls() const { return editor.c_; }
    const Menu* peakMenu() const { return editor.peakMenu_ ? &*editor.peakMenu_ : nullptr; }
    const Menu* programMenu() const { return editor.programMenu_ ? &*editor.programMenu_ : nullptr; }
    const Menu* contextMenu() const { return editor.contextMenu_ ? &*editor.contextMenu_ : nullptr; }
    bool refreshFromRecord(int index, const ProgramRecord& record) const
    {
        return editor.refreshFromRecord(index, record);
    }

    EditorWindow& editor;
};

} // namespace qo
