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
    explicit X11HelpPopup(std::string_view topic);

    Size size() const { return size_; }
    std::int32_t dispatch(Window& window, const Message& message) override;

private:
    void paint(Image& target) const;

    std::string title_;
    std::vector<std::string> lines_;
    PopupText titleText_{12.0, true};
    PopupText bodyText_{12.0, false};
    Size size_{};
};

} // namespace qo
