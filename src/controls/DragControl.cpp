// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/DragControl.h"

namespace qo {

// Hands each message to the handler the derived control supplies and returns its answer. A Paint
// answers 0, drawing nothing without a target, and unlisted messages answer 0 too.
std::int32_t DragControl::handleMessage(const Message& m)
{
    switch (m.type) {
    case MessageType::Paint:
        if (m.target)
            paint(*m.target);
        return 0;
    case MessageType::KeyDown: return key(m.key);
    case MessageType::LeftDown: return press(m);
    case MessageType::MouseMove: return move(m);
    case MessageType::LeftUp: return release(m);
    default: return 0;
    }
}

} // namespace qo
