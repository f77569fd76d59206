// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TextDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace qo {

namespace {

// The font size at which ascent plus descent fill the font's cell height.
double cellFontSize(cairo_t* cr, const Font& font)
{
    // Measured at a large size without hinting, so that the scale is not rounded.
    constexpr double kProbeSize = 1000.0;
    cairo_set_font_face(cr, font.cairoFace());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_font_size(cr, kProbeSize);
    cairo_font_extents_t probe;
    cairo_font_extents(cr, &probe);
    double cell = (probe.ascent + probe.descent) / kProbeSize;
    return cell > 0 ? font.height() / cell : font.height();
}

void selectSize(cairo_t* cr, double size)
{
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// The pixels the text's glyphs cover, relative to its origin (right and bottom exclusive): drawn
// once into a scratch mask, since hinted extents are whole-pixel guesses. Origins are whole
// pixels, so the same ink lands wherever the text is placed.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Ink inkOf(cairo_t* cr, const std::string& s)
{
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    cairo_matrix_t matrix;
    cairo_get_font_matrix(cr, &matrix);
    const int pad = 4 + int(std::ceil(matrix.yy));
    const int w = int(std::ceil(te.x_advance + te.width)) + 2 * pad, h = 4 * pad;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_set_font_face(m, cairo_get_font_face(cr));
    cairo_set_font_matrix(m, &matrix);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(cr, options);
    cairo_set_font_options(m, options);
    cairo_font_options_destroy(options);
    cairo_move_to(m, pad, 2 * pad);
    cairo_show_text(m, s.c_str());
    cairo_destroy(m);
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    Ink ink{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (data[y * stride + x]) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y + 1);
            }
    cairo_surface_destroy(mask);
    if (ink.right == 0)
        return {};
    return {ink.left - pad, ink.top - 2 * pad, ink.right - pad, ink.bottom - 2 * pad};
}

// Where the text's origin goes in `box` by the format flags for a cell of `cell` pixels.
struct Placement {
    double x = 0;
    double baseline = 0;
};

Placement place(cairo_t* cr, const std::string& s, Rect box, std::uint32_t format, int cell)
{
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    Placement p;
    p.x = box.x;
    if (format & TextFormat::Center)
        p.x = box.x + std::floor((box.width - te.x_advance) / 2);
    else if (format & TextFormat::Right)
        p.x = box.right() - te.x_advance;
    int top = box.y;
    if (format & TextFormat::VCenter)
        top = box.y + (box.height - cell) / 2;
    else if (format & TextFormat::Bottom)
        top = box.bottom() - cell;
    p.baseline = top + std::round(fe.ascent);
    return p;
}

constexpr double kSizeStep = 0.25; // pixels of font size between the sizes tried
constexpr double kSmallestScale = 0.5;

// The font's cell height at `size`, of `fullSize` giving the font's own.
int cellAt(const Font& font, double size, double fullSize) { return int(std::lround(font.height() * size / fullSize)); }

bool inkInside(const Placement& p, const Ink& ink, Rect room)
{
    return p.x + ink.left >= room.x && p.x + ink.right <= room.right() && p.baseline + ink.top >= room.y &&
        p.baseline + ink.bottom <= room.bottom();
}

// Text whose ink would leave `room` at `size` is drawn at the largest smaller size (down to half
// of `fullSize`) whose ink is no wider and no taller than the room, placed by the format as
// before and then moved inside the room where it still sticks out.
Placement fitInto(cairo_t* cr, const Font& font, const std::string& s, Rect box, std::uint32_t format, Rect room,
                  double size, double fullSize)
{
    selectSize(cr, size);
    Placement p = place(cr, s, box, format, cellAt(font, size, fullSize));
    Ink ink = inkOf(cr, s);
    if (inkInside(p, ink, room))
        return p;
    for (double smaller = size - kSizeStep; smaller >= fullSize * kSmallestScale; smaller -= kSizeStep) {
        selectSize(cr, smaller);
        p = place(cr, s, box, format, cellAt(font, smaller, fullSize));
        ink = inkOf(cr, s);
        if (ink.right - ink.left <= room.width && ink.bottom - ink.top <= room.height)
            break;
    }
    if (p.x + ink.left < room.x)
        p.x = room.x - ink.left;
    else if (p.x + ink.right > room.right())
        p.x = room.right() - ink.right;
    if (p.baseline + ink.top < room.y)
        p.baseline = room.y - ink.top;
    else if (p.baseline + ink.bottom > room.bottom())
        p.baseline = room.bottom() - ink.bottom;
    return p;
}

void draw(Image& target, const Font& font, std::string_view text, Rect box, std::uint32_t format, std::uint32_t pixel,
          const Rect* room, double sizeScale)
{
    if (target.empty() || text.empty())
        return;
    std::string s(text);
    cairo_t* cr = cairo_create(target.surface());
    const double size = cellFontSize(cr, font);
    selectSize(cr, size);
    if (!(format & TextFormat::NoClip)) {
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_clip(cr);
    }
    const Placement p = room ? fitInto(cr, font, s, box, format, *room, size * sizeScale, size)
                             : place(cr, s, box, format, font.height());
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
    cairo_move_to(cr, p.x, p.baseline);
    cairo_show_text(cr, s.c_str());
    cairo_destroy(cr);
    target.pixelsChanged();
}

} // namespace

void drawText(Image& target, const Font& font, std::string_view text, Rect box, std::uint32_t format,
              std::uint32_t pixel)
{
    draw(target, font, text, box, format, pixel, nullptr, 1.0);
}

void drawFittedText(Image& target, const Font& font, std::string_view text, Rect box, std::uint32_t format,
                    std::uint32_t pixel, Rect room, double sizeScale)
{
    draw(target, font, text, box, format, pixel, &room, sizeScale);
}

double fittingTextScale(const Font& font, const std::vector<std::string>& texts, Rect box, std::uint32_t format,
                        Rect room)
{
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    const double fullSize = cellFontSize(cr, font);
    selectSize(cr, fullSize);
    // Widest first, so a size too large is told by the first text or two.
    std::vector<std::pair<double, const std::string*>> widest;
    for (const std::string& s : texts) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, s.c_str(), &te);
        widest.emplace_back(-te.x_advance, &s);
    }
    std::sort(widest.begin(), widest.end());
    auto allFit = [&](double size) {
        selectSize(cr, size);
        const int cell = cellAt(font, size, fullSize);
        return std::all_of(widest.begin(), widest.end(), [&](const auto& w) {
            const std::string& s = *w.second;
            return inkInside(place(cr, s, box, format, cell), inkOf(cr, s), room);
        });
    };
    double size = fullSize;
    while (size - kSizeStep >= fullSize * kSmallestScale && !allFit(size))
        size -= kSizeStep;
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return size / fullSize;
}

double textWidth(const Font& font, std::string_view text)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(s);
    selectSize(cr, cellFontSize(cr, font));
    std::string str(text);
    cairo_text_extents_t te;
    cairo_text_extents(cr, str.c_str(), &te);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return te.x_advance;
}

} // namespace qo
