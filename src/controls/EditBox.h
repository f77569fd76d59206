// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line edit box: the text, a caret and a selection; typing replaces the selection and
// stops at the length limit, Backspace and Delete remove, Left, Right, Home and End move (with
// Shift they extend the selection), a click places the caret. The view scrolls sideways to keep
// the caret in sight. Enter and Escape go to the parent as the dialog commands OK and Cancel.
#pragma once

#include "controls/Font.h"
#include "platform/Window.h"

#include <cstddef>
#include <string>

namespace qo {

// The command ids a dialog's parts send for Enter and Escape.
constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

class EditBox final : public WindowHandler {
public:
    static constexpr std::size_t kDefaultLimit = 30000;

    void setFont(const Font* font) { font_ = font; }
    void setScale(int scale) { scale_ = scale; } // frame, margin and caret widths, in pixels
    void setLimit(std::size_t limit) { limit_ = limit; }
    void setText(std::string text); // whatever the limit, as setting a text does; caret at the end
    const std::string& text() const { return text_; }
    void select(std::size_t anchor, std::size_t caret);
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }

    std::int32_t dispatch(Window& window, const Message& message) override;

private:
    void key(Window& window, int key);
    void type(char c);
    void erase(bool forward);
    void moveCaret(std::size_t to, bool extend);
    std::size_t caretAt(int x) const;
    void paint(Image& target);
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }

    const Font* font_ = nullptr;
    std::string text_;
    std::size_t limit_ = kDefaultLimit;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    int scroll_ = 0; // pixels of text left of the view
    int scale_ = 1;
    bool focused_ = false;
};

} // namespace qo
