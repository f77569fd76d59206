// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Toolkit.h"

#include "controls/Font.h"
#include "platform/DrawingLibraries.h"

namespace qo {

std::int32_t ToolkitOptions = ToolkitOption::FocusIndicator;

void toolkitAttach()
{
    ToolkitOptions = 0;
    ToolkitOptions |= ToolkitOption::DialGrabAnywhere;
    sharedDisplayFont("Arial", 11);
}

void attachDrawingModule() noexcept
{
    pinDrawingLibraries();
    try {
        toolkitAttach();
    } catch (...) {
        // Out of memory while loading: the first caller of the shared font makes it.
    }
}

void toolkitDetach() { deleteSharedDisplayFont(); }

} // namespace qo
