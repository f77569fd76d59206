#include "controls/TextDrawing.h"

#include <cairo.h>

#include <cmath>
#include <string>

namespace qo {

namespace {

// Sets the font so that ascent plus descent fill the font's cell height.
void selectFont(cairo_t* cr, const Font& font)
{
    // Measured at a large size without hinting, so that the scale is not rounded.
    constexpr double kProbeSize = 1000.0;
    cairo_set_font_face(cr, font.cairoFace());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_set_font_size(cr, kProbeSize);
    cairo_font_extents_t probe;
    cairo_font_extents(cr, &probe);
    double cell = (probe.ascent + probe.descent) / kProbeSize;
    cairo_set_font_size(cr, cell > 0 ? font.height() / cell : font.height());
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

} // namespace

void drawText(Image& target, const Font& font, std::string_view text, Rect box, std::uint32_t format,
              std::uint32_t pixel)
{
    if (target.empty() || text.empty())
        return;
    std::string s(text);
    cairo_t* cr = cairo_create(target.surface());
    selectFont(cr, font);
    if (!(format & TextFormat::NoClip)) {
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_clip(cr);
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    double x = box.x;
    if (format & TextFormat::Center)
        x = box.x + std::floor((box.width - te.x_advance) / 2);
    else if (format & TextFormat::Right)
        x = box.right() - te.x_advance;
    int top = box.y;
    if (format & TextFormat::VCenter)
        top = box.y + (box.height - font.height()) / 2;
    else if (format & TextFormat::Bottom)
        top = box.bottom() - font.height();
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
    cairo_move_to(cr, x, top + std::round(fe.ascent));
    cairo_show_text(cr, s.c_str());
    cairo_destroy(cr);
    target.pixelsChanged();
}

double textWidth(const Font& font, std::string_view text)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(s);
    selectFont(cr, font);
    std::string str(text);
    cairo_text_extents_t te;
    cairo_text_extents(cr, str.c_str(), &te);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return te.x_advance;
}

} // namespace qo
