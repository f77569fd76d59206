// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal warning box: a framed window with the caption as its title, a warning sign, the
// word-wrapped text and an OK button. Enter, Escape, the button or closing the window ends it.
#pragma once

#include "platform/PopupText.h"
#include "platform/Window.h"

#include <string>
#include <string_view>
#include <vector>

namespace qo {

class X11WarningBox final : public WindowHandler {
public:
    explicit X11WarningBox(std::string_view text);

    Size size() const { return size_; }
    Rect buttonRect() const { return button_; }
    std::int32_t dispatch(Window& window, const Message& message) override;

private:
    void paint(Image& target) const;

    std::vector<std::string> lines_;
    PopupText text_;
    Size size_{};
    Rect button_{};
    bool pressed_ = false;
};

} // namespace qo
