// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A control the pointer drags and the keys move (the dial, the slider and the shape pad): its
// paint, key, press, move and release messages go to handlers of its own.
#pragma once

#include "controls/QoGraphics.h"

namespace qo {

class DragControl : public QoGraphics {
public:
    using QoGraphics::QoGraphics;

protected:
    std::int32_t handleMessage(const Message& message) override;

    virtual void paint(Image& target) = 0;
    virtual std::int32_t key(int k) = 0;
    virtual std::int32_t press(const Message& m) = 0;
    virtual std::int32_t move(const Message& m) = 0;
    virtual std::int32_t release(const Message& m) = 0;
};

} // namespace qo
