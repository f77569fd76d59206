// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's window as a door drives it: refreshed from the current record, idled on the
// host's timer, sized once open.
#pragma once

#include <cstdint>

#include "program/ProgramRecord.h"

namespace qo {

class EditorView {
public:
    virtual ~EditorView() = default;
    // index -1 or 19, both a full refresh from record.
    virtual void refreshFromRecord(std::int32_t index, const ProgramRecord* record) = 0;
    // The host's idle: the window system's events, timers and repaints.
    virtual void idle() {}
    // True once the window was destroyed from outside; the door then forgets the view.
    virtual bool windowGone() const { return false; }
    // The window's size in pixels, which depends on the screen it opened on; left alone by a
    // view whose size is the one the door was told before it opened.
    virtual void pixelSize(int* width, int* height) const
    {
        (void)width;
        (void)height;
    }
};

} // namespace qo
