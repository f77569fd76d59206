// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11PopupMenu.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qo {

namespace {

// Lays out a menu once, draws it, and turns mouse and key messages into a highlighted item and
// finally a result. The constructor copies the items, strips their mnemonic marks and calls
// layout, which fixes the rectangles that painting, hit testing and column moves rely on. dispatch
// is the entry point: movement changes highlighted_ and asks for a repaint, while choose and
// dismiss store result_ and then end the modal input. The result is read later, when the window
// system closes the popup.
constexpr int kCheckMargin = 22; // room for the check mark left of the text
constexpr int kRightMargin = 22;
constexpr std::uint32_t kBackground = 0xF2F2F2;
constexpr std::uint32_t kFrame = 0x7A7A7A;
constexpr std::uint32_t kRule = 0xC8C8C8;
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kGreyText = 0x8C8C8C;
constexpr std::uint32_t kHighlight = 0x3B6FC4;
constexpr std::uint32_t kHighlightText = 0xFFFFFF;
constexpr std::uint32_t kHighlightGreyText = 0xB8C6E0;

// "&Reset" → "Reset" with mnemonic 0; "&&" is a literal '&'.
void parseLabel(const std::string& text, std::string& label, int& mnemonic)
{
    label.clear();
    mnemonic = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first marked character wins, and later marks are only removed. "Save && &Exit"
        // becomes "Save & Exit" with mnemonic 7. A single '&' at the very end has nothing to mark
        // and stays in the label.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && mnemonic < 0)
                mnemonic = int(label.size());
        }
        label += text[i];
    }
}

void drawCheck(Image& target, Rect item, std::uint32_t rgb, int k)
{
    {
        cairo_t* cr = cairo_create(target.surface());
        cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
        cairo_set_line_width(cr, 2.0 * k);
        // The mark spans 6 to 16 units from the item's left edge, which keeps it inside the check
        // margin of 22.
        double x = item.x + 6 * k, y = item.y + item.height / 2.0;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 3.5 * k, y + 3.5 * k);
        cairo_line_to(cr, x + 10 * k, y - 4 * k);
        cairo_stroke(cr);
        cairo_destroy(cr);
    }
    target.pixelsChanged();
}

} // namespace

// text_ must be ready before the body runs, since layout measures every label that is not a
// separator's with it.
X11PopupMenu::X11PopupMenu(const Menu& menu, int scale) : scale_(scale), text_(12.0 * scale)
{
    for (const MenuItem& m : menu.items()) {
        Item item{m, {}, -1, {}};
        parseLabel(m.text, item.label, item.mnemonic);
        items_.push_back(std::move(item));
    }
    layout();
}

// Stacks items downwards and starts a new column at each break. At scale 1 the border is 3, so the
// first item covers y 3 to 22. If its column is 84 wide, the next column starts at x = 3 + 84 + 1
// = 88. The popup is as high as its tallest column.
void X11PopupMenu::layout()
{
    const int k = scale_, border = kBorder * k;
    int x = border, y = border, columnWidth = 0, height = 0;
    std::size_t columnStart = 0;
    // An item's width is unknown until the widest label of its column has been measured, so the
    // widths are filled in when the column ends.
    auto closeColumn = [&](std::size_t end) {
        for (std::size_t i = columnStart; i < end; ++i)
            items_[i].rect.width = columnWidth;
        columns_.push_back({x, border, columnWidth, y - border});
        height = std::max(height, y - border);
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        // A break on the first item is ignored; it would otherwise leave an empty column in front.
        if (item.model.columnBreak && i > 0) {
            closeColumn(i);
            x += columnWidth + k; // a rule between the columns
            y = border;
            columnWidth = 0;
            columnStart = i;
        }
        int h = (item.model.separator ? kSeparatorHeight : kItemHeight) * k;
        int w = item.model.separator ? 0 : (kCheckMargin + kRightMargin) * k + int(std::ceil(text_.width(item.label)));
        item.rect = {x, y, 0, h};
        columnWidth = std::max(columnWidth, w);
        y += h;
    }
    closeColumn(items_.size());
    size_ = {x + columnWidth + border, height + 2 * border};
}

std::int32_t X11PopupMenu::dispatch(Window& window, const Message& m)
{
    switch (m.type) {
    case MessageType::DrawBackground: return 1;
    case MessageType::Paint: paint(*m.target); return 0;
    // Off every item itemAt gives -1, so moving the pointer onto a separator or out of the items
    // clears the highlight.
    case MessageType::MouseMove: highlight(window, itemAt(m.point)); return 0;
    case MessageType::LeftUp:
    case MessageType::RightUp:
        if (int i = itemAt(m.point); i >= 0)
            choose(window, i);
        return 0;
    // Flags of 0 mean that the popup has lost activation, which closes it with no choice made.
    case MessageType::Activate:
        if (m.flags == 0)
            dismiss(window);
        return 0;
    case MessageType::Char: mnemonic(window, m.key); return 0;
    case MessageType::KeyDown:
        switch (m.key) {
        case VirtualKey::Escape: dismiss(window); break;
        case VirtualKey::Return:
            if (highlighted_ >= 0)
                choose(window, highlighted_);
            break;
        case VirtualKey::Down: step(window, 1); break;
        case VirtualKey::Up: step(window, -1); break;
        case VirtualKey::Right: stepColumn(window, 1); break;
        case VirtualKey::Left: stepColumn(window, -1); break;
        case VirtualKey::Home:
            // With -1 as the start, the first index step tries is 0, so leading separators are
            // skipped as they are for the arrow keys.
            highlighted_ = -1;
            step(window, 1);
            break;
        case VirtualKey::End:
            highlighted_ = int(items_.size());
            step(window, -1);
            break;
        default: break;
        }
        return 0;
    default: return 0;
    }
}

void X11PopupMenu::paint(Image& target) const
{
    const int k = scale_, border = kBorder * k;
    fillRect(target, {0, 0, size_.width, size_.height}, kBackground);
    // The frame is k nested outlines of one pixel each, so it grows thicker with the scale.
    for (int i = 0; i < k; ++i)
        frameRect(target, {i, i, size_.width - 2 * i, size_.height - 2 * i}, kFrame);
    // The rule fills the gap of k pixels that layout leaves to the left of each column after the
    // first.
    for (std::size_t c = 1; c < columns_.size(); ++c)
        fillRect(target, {columns_[c].x - k, border, k, size_.height - 2 * border}, kRule);
    const int textTop = (kItemHeight * k - text_.lineHeight()) / 2;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const Rect& r = item.rect;
        if (item.model.separator) {
            fillRect(target, {r.x + 2 * k, r.y + r.height / 2, r.width - 4 * k, k}, kRule);
            continue;
        }
        bool lit = int(i) == highlighted_;
        if (lit)
            fillRect(target, r, kHighlight);
        std::uint32_t colour =
            item.model.grayed ? (lit ? kHighlightGreyText : kGreyText) : (lit ? kHighlightText : kText);
        if (item.model.checked)
            drawCheck(target, r, colour, k);
        double x = r.x + kCheckMargin * k;
        text_.draw(target, x, r.y + textTop, item.label, colour);
        if (item.mnemonic >= 0) {
            // The underline starts after the measured width of the text before the mnemonic and is
            // as wide as that one character, rounded up to whole pixels.
            double from = x + text_.width(std::string_view(item.label).substr(0, std::size_t(item.mnemonic)));
            double width = text_.width(std::string_view(item.label).substr(std::size_t(item.mnemonic), 1));
            fillRect(target, {int(std::floor(from)), r.y + textTop + text_.ascent() + k, int(std::ceil(width)), k},
                     colour);
        }
    }
}

// Separators are never hit, but grey items are: they can be highlighted, and choose is what
// refuses them.
int X11PopupMenu::itemAt(Point p) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (selectable(int(i)) && items_[i].rect.contains(p))
            return int(i);
    return -1;
}

void X11PopupMenu::highlight(Window& window, int index)
{
    // Pointer moves within one item end here, so they cause no repaint.
    if (index == highlighted_)
        return;
    highlighted_ = index;
    window.invalidate(false);
}

// Moves to the next item that is not a separator, wrapping at both ends. From -1, down tries item
// 0 and up tries the last one. At most n tries are made, so a menu of separators alone cannot loop
// for ever.
void X11PopupMenu::step(Window& window, int direction)
{
    const int n = int(items_.size());
    int i = highlighted_;
    for (int tries = 0; tries < n; ++tries) {
        i = i + direction;
        if (i < 0)
            i = n - 1;
        else if (i >= n)
            i = 0;
        if (selectable(i)) {
            highlight(window, i);
            return;
        }
    }
}

// To the item of the next (or previous) column nearest in height, wrapping round.
void X11PopupMenu::stepColumn(Window& window, int direction)
{
    if (columns_.size() < 2 || highlighted_ < 0)
        return;
    const Rect& here = items_[std::size_t(highlighted_)].rect;
    int column = 0;
    // Items share the x of their column, and each column's x is distinct because layout always
    // advances by at least the rule's width.
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].x == here.x)
            column = int(c);
    int n = int(columns_.size());
    // Adding n before the second remainder keeps the index from going negative: from column 0 of
    // 2, going left gives (-1 + 2) % 2 = 1.
    int target = ((column + direction) % n + n) % n;
    int best = -1, bestDistance = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!selectable(int(i)) || items_[i].rect.x != columns_[std::size_t(target)].x)
            continue;
        int distance = std::abs(items_[i].rect.y - here.y);
        // The strict comparison lets the upper of two equally distant items win.
        if (best < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    if (best >= 0)
        highlight(window, best);
}

void X11PopupMenu::mnemonic(Window& window, int character)
{
    const int wanted = std::toupper(character);
    std::vector<int> matches;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.mnemonic >= 0 &&
            std::toupper(static_cast<unsigned char>(item.label[std::size_t(item.mnemonic)])) == wanted)
            matches.push_back(int(i));
    }
    if (matches.empty())
        return;
    if (matches.size() == 1) {
        highlight(window, matches[0]);
        choose(window, matches[0]);
        return;
    }
    // matches is in ascending order, so this finds the first match after the highlight. With
    // matches 1 and 4, a highlight on 1 moves to 4, and one on 4 wraps to 1.
    auto next = std::upper_bound(matches.begin(), matches.end(), highlighted_);
    highlight(window, next == matches.end() ? matches[0] : *next);
}

void X11PopupMenu::choose(Window& window, int index)
{
    const MenuItem& item = items_[std::size_t(index)].model;
    if (item.separator || item.grayed)
        return;
    // The result is stored before the modal input ends, because the popup's callback reads it once
    // the window has been closed. The window itself survives this call: endModal only changes the
    // modal list and the grabs.
    result_ = item.id;
    window.system().endModal(window);
}

void X11PopupMenu::dismiss(Window& window)
{
    result_ = 0;
    window.system().endModal(window);
}

} // namespace qo
