// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11WarningBox.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace qo {

namespace {

// Sizes, draws and runs the warning box. The constructor wraps the text and derives the box and
// button rectangles from the result; paint and dispatch then only use those stored figures. A
// click on the button, Enter or Escape calls endModal, which lets the blocking loop of the window
// system return.
constexpr double kTextWidth = 320;
constexpr int kMargin = 16;
constexpr int kSign = 32; // the warning sign's size
constexpr int kMinTextWidth = 120;
constexpr Size kButton{75, 23};
constexpr std::uint32_t kBackground = 0xF0F0F0;
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kButtonFace = 0xE1E1E1;
constexpr std::uint32_t kButtonPressed = 0xCCE4F7;
constexpr std::uint32_t kButtonFrame = 0x707070;

void drawSign(Image& target, int x, int y)
{
    {
        cairo_t* cr = cairo_create(target.surface());
        cairo_move_to(cr, x + kSign / 2.0, y + 1);
        cairo_line_to(cr, x + kSign - 1, y + kSign - 2);
        cairo_line_to(cr, x + 1, y + kSign - 2);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.98, 0.80, 0.10);
        // The path is preserved so that the same triangle can be outlined after it is filled.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.35, 0.27, 0.0);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, x + kSign / 2.0 - 1.5, y + 10, 3, 11);
        cairo_rectangle(cr, x + kSign / 2.0 - 1.5, y + 23, 3, 3);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    target.pixelsChanged();
}

} // namespace

X11WarningBox::X11WarningBox(std::string_view text)
{
    lines_ = text_.wrap(text, kTextWidth);
    double width = kMinTextWidth;
    for (const std::string& line : lines_)
        width = std::max(width, text_.width(line));
    int textHeight = std::max(kSign, int(lines_.size()) * text_.lineHeight());
    int w = kMargin + kSign + kMargin + int(std::ceil(width)) + kMargin;
    int h = kMargin + textHeight + kMargin + kButton.height + kMargin;
    size_ = {w, h};
    button_ = {(w - kButton.width) / 2, h - kMargin - kButton.height, kButton.width, kButton.height};
}

std::int32_t X11WarningBox::dispatch(Window& window, const Message& m)
{
    switch (m.type) {
    case MessageType::DrawBackground: return 1;
    case MessageType::Paint: paint(*m.target); return 0;
    case MessageType::LeftDown:
    case MessageType::LeftDoubleClick:
        // The second press of a quick pair arrives as a double click and must count as a press
        // too. The flag remembers whether the press began on the button.
        pressed_ = button_.contains(m.point);
        window.invalidate(false);
        return 0;
    case MessageType::LeftUp:
        // Press and release must both fall on the button, so dragging off it cancels the click.
        // The window is still valid after endModal, since it is deleted only once the loop has
        // returned.
        if (pressed_ && button_.contains(m.point))
            window.system().endModal(window);
        pressed_ = false;
        window.invalidate(false);
        return 0;
    case MessageType::KeyDown:
        if (m.key == VirtualKey::Return || m.key == VirtualKey::Escape)
            window.system().endModal(window);
        return 0;
    default: return 0;
    }
}

void X11WarningBox::paint(Image& target) const
{
    fillRect(target, {0, 0, size_.width, size_.height}, kBackground);
    drawSign(target, kMargin, kMargin);
    int x = kMargin + kSign + kMargin;
    // Text lower than the sign is centred beside it: one line of 15 starts (32 - 15) / 2 = 8 below
    // the margin. Taller text gets no offset and starts level with the sign.
    int y = kMargin + std::max(0, (kSign - int(lines_.size()) * text_.lineHeight()) / 2);
    for (const std::string& line : lines_) {
        text_.draw(target, x, y, line, kText);
        y += text_.lineHeight();
    }
    fillRect(target, button_, pressed_ ? kButtonPressed : kButtonFace);
    frameRect(target, button_, kButtonFrame);
    const char* label = "OK";
    text_.draw(target, button_.x + (button_.width - text_.width(label)) / 2,
               button_.y + (button_.height - text_.lineHeight()) / 2, label, kText);
}

} // namespace qo
