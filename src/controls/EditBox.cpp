// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/EditBox.h"

#include "controls/TextDrawing.h"
#include "platform/Image.h"

#include <algorithm>
#include <cmath>

namespace qo {

namespace {

// Edits a text through two byte offsets into it, the caret and the anchor: when equal there is no
// selection, otherwise the bytes between them are selected. dispatch() turns clicks, keys and
// characters into changes of text and offsets, then invalidates the window so that paint() shows
// them. Each change leaves both offsets within the text. paint() also adjusts scroll_, which
// caretAt() reads to turn a click into an offset.
constexpr int kInset = 2; // the border and a pixel of air
constexpr std::uint32_t kBackground = 0xFFFFFF;
constexpr std::uint32_t kBorder = 0x7A7A7A;
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kSelection = 0x3B6FC4;
constexpr std::uint32_t kSelectedText = 0xFFFFFF;

// Clipped to the target, because a scrolled selection may start left of it or end beyond it.
void fill(Image& target, Rect r, std::uint32_t rgb)
{
    for (int y = std::max(r.y, 0); y < std::min(r.bottom(), target.height()); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.right(), target.width()); ++x)
            target.row(y)[x] = rgb;
    target.pixelsChanged();
}

} // namespace

// No redraw is asked for here or in select(), so a caller changing a visible box has to invalidate
// its window.
void EditBox::setText(std::string text)
{
    text_ = std::move(text);
    caret_ = anchor_ = text_.size();
    scroll_ = 0;
}

void EditBox::select(std::size_t anchor, std::size_t caret)
{
    anchor_ = std::min(anchor, text_.size());
    caret_ = std::min(caret, text_.size());
}

std::int32_t EditBox::dispatch(Window& window, const Message& m)
{
    switch (m.type) {
    // Reported as done without drawing, since paint() covers the whole area.
    case MessageType::DrawBackground: return 1;
    case MessageType::Paint: paint(*m.target); return 0;
    case MessageType::SetFocus:
    case MessageType::KillFocus:
        // The caret and the selection show only with the focus, so a change of focus needs a
        // redraw.
        focused_ = m.type == MessageType::SetFocus;
        window.invalidate(false);
        return 0;
    case MessageType::LeftDown:
    case MessageType::LeftDoubleClick:
        window.system().setFocus(&window);
        moveCaret(caretAt(m.point.x), (m.flags & MouseFlag::Shift) != 0);
        window.invalidate(false);
        return 1;
    case MessageType::KeyDown: key(window, m.key); return 0;
    case MessageType::Char:
        // Control characters are kept out of the text; Return, Escape and Backspace do their work
        // in key(). Each accepted code is stored as one byte.
        if (m.key >= 0x20 && m.key != 0x7F && m.key < 0x100) {
            type(char(m.key));
            window.invalidate(false);
        }
        return 0;
    default: return 0;
    }
}

void EditBox::key(Window& window, int key)
{
    const bool extend = window.system().keyDown(VirtualKey::Shift);
    const bool selection = anchor_ != caret_;
    switch (key) {
    case VirtualKey::Return:
    case VirtualKey::Escape:
        if (Window* parent = window.parent()) {
            // The record lives on this stack frame, so the parent may use it only until send()
            // returns.
            CommandInfo info{&window, key == VirtualKey::Return ? kDialogOk : kDialogCancel, 0, nullptr, 0};
            Message command = Message::of(MessageType::Command);
            command.command = &info;
            parent->send(command);
        }
        return; // the dialog may be gone now
    case VirtualKey::Backspace: erase(false); break;
    case VirtualKey::Delete: erase(true); break;
    case VirtualKey::Left:
        // Without Shift, an arrow key collapses a selection to its edge instead of stepping: with
        // anchor 2 and caret 5, Left goes to 2 and Right to 5.
        moveCaret(selection && !extend ? selectionStart() : (caret_ > 0 ? caret_ - 1 : 0), extend);
        break;
    case VirtualKey::Right:
        moveCaret(selection && !extend ? selectionEnd() : std::min(caret_ + 1, text_.size()), extend);
        break;
    case VirtualKey::Home: moveCaret(0, extend); break;
    case VirtualKey::End: moveCaret(text_.size(), extend); break;
    default: return;
    }
    window.invalidate(false);
}

void EditBox::type(char c)
{
    const std::size_t from = selectionStart(), to = selectionEnd();
    // The limit applies to the length after the replacement: with limit 5 and 5 characters, typing
    // over 2 selected gives 4 and is taken, but with none selected it gives 6 and is refused.
    if (text_.size() - (to - from) + 1 > limit_)
        return; // full: the character is refused
    text_.replace(from, to - from, 1, c);
    caret_ = anchor_ = from + 1;
}

void EditBox::erase(bool forward)
{
    std::size_t from = selectionStart(), to = selectionEnd();
    // A selection is removed whole by either key. Without one, the range grows by one byte in the
    // key's direction, and at the end of the text it stays empty, so nothing is removed.
    if (from == to) {
        if (forward && to < text_.size())
            ++to;
        else if (!forward && from > 0)
            --from;
    }
    text_.erase(from, to - from);
    caret_ = anchor_ = from;
}

void EditBox::moveCaret(std::size_t to, bool extend)
{
    caret_ = std::min(to, text_.size());
    // Leaving the anchor behind is what makes or extends a selection.
    if (!extend)
        anchor_ = caret_;
}

std::size_t EditBox::caretAt(int x) const
{
    if (!font_)
        return text_.size();
    // Undoes the inset and scroll that paint() applies, giving a position in pixels from the start
    // of the text.
    const double target = x - kInset * scale_ + scroll_;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        double left = textWidth(*font_, std::string_view(text_).substr(0, i));
        double right = textWidth(*font_, std::string_view(text_).substr(0, i + 1));
        // The nearer side of a character wins: for one spanning 10 to 18 the middle is 14, so 13
        // falls before it and 14 after it.
        if (target < (left + right) / 2)
            return i;
    }
    return text_.size();
}

void EditBox::paint(Image& target)
{
    const Rect all{0, 0, target.width(), target.height()};
    const int k = scale_, inset = kInset * k;
    fill(target, all, kBackground);
    fill(target, {0, 0, all.width, k}, kBorder);
    fill(target, {0, all.height - k, all.width, k}, kBorder);
    fill(target, {0, 0, k, all.height}, kBorder);
    fill(target, {all.width - k, 0, k, all.height}, kBorder);
    if (!font_)
        return;
    // Keep the caret in sight.
    const int view = std::max(all.width - 2 * inset, 1);
    const int caretX = int(std::lround(textWidth(*font_, std::string_view(text_).substr(0, caret_))));
    // Scrolls just far enough: with a view of 100 and the caret at 130, scroll_ becomes 31 and the
    // caret lands on the last column, 99.
    if (caretX - scroll_ > view - 1)
        scroll_ = caretX - view + 1;
    if (caretX < scroll_)
        scroll_ = caretX;
    const Rect box{inset - scroll_, (all.height - font_->height()) / 2, 32767, font_->height()};
    const Rect clip{inset, k, view, all.height - 2 * k};
    // The text is drawn on an image of its own and only the clip area is copied across, so
    // scrolled text cannot cover the border or the margin.
    Image text(all.width, all.height);
    text.fill(kBackground);
    drawText(text, *font_, text_, box, TextFormat::Left | TextFormat::SingleLine, kText);
    if (focused_ && anchor_ != caret_) {
        int from = box.x + int(std::lround(textWidth(*font_, std::string_view(text_).substr(0, selectionStart()))));
        int to = box.x + int(std::lround(textWidth(*font_, std::string_view(text_).substr(0, selectionEnd()))));
        fill(text, {from, box.y, to - from, box.height}, kSelection);
        // The whole text is drawn again in the selection colours at the same place, and only the
        // selected columns are taken from it, so characters do not shift when selected.
        Image selected(all.width, all.height);
        selected.fill(kSelection);
        drawText(selected, *font_, text_, box, TextFormat::Left | TextFormat::SingleLine, kSelectedText);
        for (int y = box.y; y < box.bottom(); ++y)
            for (int x = std::max(from, 0); x < std::min(to, all.width); ++x)
                if (y >= 0 && y < all.height)
                    text.row(y)[x] = selected.row(y)[x];
        text.pixelsChanged();
    }
    for (int y = clip.y; y < clip.bottom(); ++y)
        for (int x = clip.x; x < clip.right(); ++x)
            target.row(y)[x] = text.row(y)[x];
    if (focused_ && anchor_ == caret_)
        fill(target, {std::clamp(box.x + caretX, clip.x, clip.right() - k), box.y, k, box.height}, kText);
    target.pixelsChanged();
}

} // namespace qo
