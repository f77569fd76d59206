// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Process-wide state of the control toolkit and the library-attach duties that belong to it.
#pragma once

#include <cstdint>

namespace qo {

// The toolkit's option word, shared by every instance in the process without a lock.
extern std::int32_t ToolkitOptions;

namespace ToolkitOption {
constexpr std::int32_t FocusIndicator = 1;   // draw the focus indicator
constexpr std::int32_t DottedFocus = 2;      // as a dotted rectangle, not the system focus rectangle
constexpr std::int32_t DialGrabAnywhere = 4; // a press anywhere on a dial grabs it
} // namespace ToolkitOption

// Library attach: clears the option word and sets the dial bit, and makes the shared display
// font ("Arial", 11) as a description only. Cheap: no display, no font file.
void toolkitAttach();
// What a binary that draws does as its host loads it: the drawing libraries stay loaded for the
// process, then toolkitAttach(); out of memory leaves the shared font to its first caller.
void attachDrawingModule() noexcept;
// Library detach: deletes the shared display font.
void toolkitDetach();

} // namespace qo
