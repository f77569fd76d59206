// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A help topic in a small popup: its first line as a bold title, the rest word-wrapped below.
// A click anywhere or Escape closes it (the popup is modal, run from the pump).
#pragma once

#include "platform/PopupText.h"
#include "platform/Window.h"

#include <string>
#include <string_view>
#include <vector>

namespace qo {

class X11HelpPopup final : public WindowHandler {
public:
    // At `scale`, margins, wrapping width and text are that many times larger.
    explicit X11HelpPopup(std::string_view topic, int scale = 1);

    Size size() const { return size_; }
    std::int32_t dispatch(Window& window, const Message& message) override;

private:
    void paint(Image& target) const;

    std::string title_;
    std::vector<std::string> lines_;
    int scale_;
    PopupText titleText_;
    PopupText bodyText_;
    Size size_{};
};

} // namespace qo
