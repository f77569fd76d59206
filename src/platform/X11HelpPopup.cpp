// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11HelpPopup.h"

#include <algorithm>
#include <cmath>

namespace qo {

namespace {

// This and the two lengths below are for scale 1 and are multiplied by the scale where used: at
// scale 2 the body wraps at 560.
constexpr double kTextWidth = 280; // where the body wraps
constexpr int kMargin = 8;
constexpr int kTitleGap = 4;
constexpr std::uint32_t kBackground = 0xFFFFE6;
constexpr std::uint32_t kFrame = 0x000000;
constexpr std::uint32_t kText = 0x000000;

} // namespace

X11HelpPopup::X11HelpPopup(std::string_view topic, int scale)
    : scale_(scale), titleText_(12.0 * scale, true), bodyText_(12.0 * scale, false)
{
    std::size_t end = topic.find('\n');
    title_ = std::string(topic.substr(0, end));
    // Without a line break the whole topic is the title and `lines_` stays empty.
    if (end != std::string_view::npos)
        lines_ = bodyText_.wrap(topic.substr(end + 1), kTextWidth * scale);
    // The title is not wrapped, so a long one makes the popup wider than the wrapping width.
    double width = titleText_.width(title_);
    for (const std::string& line : lines_)
        width = std::max(width, bodyText_.width(line));
    // Has to match the steps `paint` takes down the popup. With line heights of 15, three body
    // lines and scale 1: 15 + 4 + 45 = 64, plus two margins of 8 gives 80.
    int height = titleText_.lineHeight() +
        (lines_.empty() ? 0 : kTitleGap * scale + int(lines_.size()) * bodyText_.lineHeight());
    size_ = {int(std::ceil(width)) + 2 * kMargin * scale, height + 2 * kMargin * scale};
}

std::int32_t X11HelpPopup::dispatch(Window& window, const Message& m)
{
    switch (m.type) {
    // Non-zero says the background is done; `paint` fills the whole area itself.
    case MessageType::DrawBackground: return 1;
    case MessageType::Paint: paint(*m.target); return 0;
    case MessageType::LeftDown:
    case MessageType::RightDown:
    case MessageType::LeftDoubleClick:
    case MessageType::RightDoubleClick: window.system().endModal(window); return 0;
    case MessageType::Activate:
        // `handlePointer` sends this deactivation when a button is pressed outside the modal
        // window, which is how an outside click closes the popup.
        if (m.flags == 0)
            window.system().endModal(window);
        return 0;
    case MessageType::KeyDown:
        if (m.key == VirtualKey::Escape)
            window.system().endModal(window);
        return 0;
    default: return 0;
    }
}

void X11HelpPopup::paint(Image& target) const
{
    const int k = scale_, margin = kMargin * k;
    fillRect(target, {0, 0, size_.width, size_.height}, kBackground);
    // Nested frames, each one pixel further in, make the border `k` pixels thick.
    for (int i = 0; i < k; ++i)
        frameRect(target, {i, i, size_.width - 2 * i, size_.height - 2 * i}, kFrame);
    titleText_.draw(target, margin, margin, title_, kText);
    int y = margin + titleText_.lineHeight() + kTitleGap * k;
    for (const std::string& line : lines_) {
        bodyText_.draw(target, margin, y, line, kText);
        y += bodyText_.lineHeight();
    }
}

} // namespace qo
