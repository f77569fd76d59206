// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A popup menu as a plain model: string items with ids, separators, column breaks, grey and
// check states. A window system shows it with WindowSystem::popupMenu.
#pragma once

#include <string>
#include <vector>

namespace qo {

struct MenuItem {
    bool separator = false;
    int id = 0;
    std::string text;         // may hold '&' before the mnemonic letter
    bool columnBreak = false; // this item starts a new column
    bool grayed = false;
    bool checked = false;
};

class Menu {
public:
    void appendString(int id, std::string text, bool columnBreak = false)
    {
        items_.push_back({false, id, std::move(text), columnBreak, false, false});
    }
    void appendSeparator() { items_.push_back({true, 0, {}, false, false, false}); }

    // Replaces text and states of the first item with this id; false when there is none.
    bool modify(int id, std::string text, bool grayed, bool checked)
    {
        for (MenuItem& item : items_)
            if (!item.separator && item.id == id) {
                item.text = std::move(text);
                item.grayed = grayed;
                item.checked = checked;
                return true;
            }
        return false;
    }

    int itemCount() const { return int(items_.size()); }
    const MenuItem& item(int index) const { return items_[std::size_t(index)]; }
    const std::vector<MenuItem>& items() const { return items_; }

private:
    std::vector<MenuItem> items_;
};

} // namespace qo
