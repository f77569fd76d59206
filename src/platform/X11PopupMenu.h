// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A popup menu of the window system: the handler of the popup window popupMenu() opens
// modally, run from the pump. Items stand in columns (a column break starts a new one),
// separators are lines, checked items carry a mark, grey items show but cannot be chosen, and "&x" underlines the
// mnemonic x. Mouse: moving highlights, releasing a button on an item chooses it, a press
// outside dismisses. Keys: arrows, Home and End move, Enter chooses, Escape dismisses, a
// mnemonic chooses its item (or, shared by several, steps through them).
#pragma once

#include "platform/Menu.h"
#include "platform/PopupText.h"
#include "platform/Window.h"

#include <string>
#include <vector>

namespace qo {

class X11PopupMenu final : public WindowHandler {
public:
    static constexpr int kItemHeight = 19;
    static constexpr int kSeparatorHeight = 9;
    static constexpr int kBorder = 3;

    // At `scale`, every figure below (and the text) is that many times larger.
    explicit X11PopupMenu(const Menu& menu, int scale = 1);

    Size size() const { return size_; }
    Rect itemRect(int index) const { return items_[std::size_t(index)].rect; } // in the popup
    int result() const { return result_; }                                     // the chosen id, 0 when dismissed
    int highlighted() const { return highlighted_; }

    std::int32_t dispatch(Window& window, const Message& message) override;

private:
    struct Item {
        MenuItem model;
        std::string label; // without the '&' marks
        int mnemonic = -1; // index into label
        Rect rect{};
    };

    void layout();
    void paint(Image& target) const;
    int itemAt(Point p) const;
    bool selectable(int index) const { return !items_[std::size_t(index)].model.separator; }
    void highlight(Window& window, int index);
    void step(Window& window, int direction);
    void stepColumn(Window& window, int direction);
    void mnemonic(Window& window, int character);
    void choose(Window& window, int index);
    void dismiss(Window& window);

    std::vector<Item> items_;
    std::vector<Rect> columns_;
    Size size_{};
    int highlighted_ = -1;
    int result_ = 0;
    int scale_;
    PopupText text_;
};

} // namespace qo
