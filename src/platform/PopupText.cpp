// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PopupText.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace qo {

namespace {

// Measures, draws and wraps text through cairo's simple text calls, and fills rectangles by
// writing pixels directly. Each text operation builds a short-lived Context with the same face,
// size and weight, so measured widths agree with what draw() produces. wrap() relies on width()
// for every candidate line, which means a fresh context per word after the first on a line. Both
// drawing routes end with pixelsChanged() on the target.
constexpr const char* kFace = "sans-serif";

void setSource(cairo_t* cr, std::uint32_t rgb)
{
    // Cairo takes channels from 0 to 1, so 0xFF8000 becomes 1.0, about 0.502 and 0.0.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// A cairo context with the face set, on `surface` or on a scratch surface for measuring.
class Context {
public:
    Context(cairo_surface_t* surface, double size, bool bold)
        : scratch_(surface ? nullptr : cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)),
          cr_(cairo_create(surface ? surface : scratch_))
    {
        cairo_select_font_face(cr_, kFace, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
    }
    ~Context()
    {
        cairo_destroy(cr_);
        if (scratch_)
            cairo_surface_destroy(scratch_);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    cairo_t* get() const { return cr_; }

private:
    // Must stay declared before cr_: members are initialised in declaration order, and cr_ is
    // created on this surface.
    cairo_surface_t* scratch_;
    cairo_t* cr_;
};

} // namespace

double PopupText::width(std::string_view text) const
{
    Context c(nullptr, size_, bold_);
    // Cairo expects a terminated string, which a string_view does not guarantee.
    std::string s(text);
    cairo_text_extents_t te;
    cairo_text_extents(c.get(), s.c_str(), &te);
    // The advance, unlike the ink width, counts leading and trailing spaces.
    return te.x_advance;
}

int PopupText::lineHeight() const
{
    Context c(nullptr, size_, bold_);
    cairo_font_extents_t fe;
    cairo_font_extents(c.get(), &fe);
    return int(std::ceil(fe.ascent + fe.descent));
}

int PopupText::ascent() const
{
    Context c(nullptr, size_, bold_);
    cairo_font_extents_t fe;
    cairo_font_extents(c.get(), &fe);
    return int(std::round(fe.ascent));
}

void PopupText::draw(Image& target, double x, double y, std::string_view text, std::uint32_t rgb) const
{
    // An empty target has a null surface, which Context would take as a request for a scratch one.
    if (target.empty() || text.empty())
        return;
    {
        Context c(target.surface(), size_, bold_);
        cairo_font_extents_t fe;
        cairo_font_extents(c.get(), &fe);
        setSource(c.get(), rgb);
        std::string s(text);
        // Cairo places text by its baseline, so the rounded ascent is added to turn the top edge y
        // into one.
        cairo_move_to(c.get(), x, y + std::round(fe.ascent));
        cairo_show_text(c.get(), s.c_str());
    }
    target.pixelsChanged();
}

std::vector<std::string> PopupText::wrap(std::string_view text, double maxWidth) const
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test includes equality so that empty text, or text ending in a line feed, still yields a
    // final empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            std::size_t space = paragraph.find(' ', at);
            std::string_view word =
                paragraph.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // A word is accepted unconditionally on an empty line, so an overlong one gets its own
            // line instead of being split. With "aa bb cc" and room for five characters of equal
            // width, "aa bb" fits, "aa bb cc" does not, and "cc" starts the next line.
            if (!line.empty() && width(candidate) > maxWidth) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = candidate;
            }
            if (space == std::string_view::npos)
                break;
            at = space + 1;
        }
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

void fillRect(Image& target, Rect r, std::uint32_t rgb)
{
    // Clamping to the image lets callers pass rectangles that lie partly or wholly outside it.
    for (int y = std::max(r.y, 0); y < std::min(r.bottom(), target.height()); ++y) {
        std::uint32_t* row = target.row(y);
        for (int x = std::max(r.x, 0); x < std::min(r.right(), target.width()); ++x)
            row[x] = rgb;
    }
    target.pixelsChanged();
}

void frameRect(Image& target, Rect r, std::uint32_t rgb)
{
    fillRect(target, {r.x, r.y, r.width, 1}, rgb);
    // bottom() and right() are exclusive, so the last row and column inside r are one less.
    fillRect(target, {r.x, r.bottom() - 1, r.width, 1}, rgb);
    fillRect(target, {r.x, r.y, 1, r.height}, rgb);
    fillRect(target, {r.right() - 1, r.y, 1, r.height}, rgb);
}

} // namespace qo
