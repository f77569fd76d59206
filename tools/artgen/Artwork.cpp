// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Artwork.h"

#include "PanelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- colours of the look ----
constexpr std::uint32_t kPanelTop = 0x2C3036, kPanelBottom = 0x1D2024;
// kPlate is also the background colour of buttons, slider tracks and the dial face, so changing it
// in one place alone would show their rectangles on the panel.
constexpr std::uint32_t kPlate = 0x17191C, kPlateLight = 0x3C4148, kPlateShadow = 0x0B0C0E;
constexpr std::uint32_t kLabel = 0xD6DAE0, kLabelDim = 0x858D96;
constexpr std::uint32_t kScreen = 0x0B0D0F, kScreenEdge = 0x2A2E33;
// The amber comes from a constant shared through the headers, so lamps, grid and frames here stay
// in step with whatever else uses kLineText.
constexpr std::uint32_t kAmber = kLineText, kAmberDim = 0x4A3412, kAmberFaint = 0x241A0B;
constexpr std::uint32_t kLcd = 0x140E06, kLcdEdge = 0x2E2414;
constexpr std::uint32_t kGroove = 0x08090A;
// The cap-height factor in text() belongs to this face; another face needs another factor, or
// labels shift vertically.
constexpr const char* kFace = "Liberation Sans";

// The set being drawn: 1 or 2 device pixels to the panel's pixel.
int gScale = 1;

// ---- a drawing surface ----
// Drawn in the panel's pixels (w × h); its pixels are the set's (pw × ph), the same drawing at
// the set's scale.
struct Canvas {
    // The members are initialised in the order they are declared: the surface needs pw and ph, and
    // the context needs the surface, so this order must stay.
    int w, h;
    int pw, ph;
    cairo_surface_t* surface;
    cairo_t* cr;
    Canvas(int width, int height, bool transparent = false)
        : w(width), h(height), pw(width * gScale), ph(height * gScale),
          surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph)), cr(cairo_create(surface))
    {
        // From here on one unit is one panel pixel. A line of width 1 is one pixel wide in the
        // first set and two in the double-size set.
        cairo_scale(cr, gScale, gScale);
        // A new ARGB32 surface is fully transparent. Painting it black gives each pixel full
        // alpha, which rgb() relies on when it drops the alpha byte; sprites skip this because
        // their mask is made from the alpha.
        if (!transparent) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
        }
        cairo_font_options_t* o = cairo_font_options_create();
        // Grey antialiasing keeps coloured subpixel fringes out of the text, which would otherwise
        // take up entries in the shared colour table.
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        cairo_set_font_options(cr, o);
        cairo_font_options_destroy(o);
    }
    ~Canvas()
    {
        // The canvas owns both cairo objects, which is why copying is deleted below: two copies
        // would release them twice.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Takes device pixels, up to pw and ph rather than w and h. The value is alpha, red, green,
    // blue from the top byte down, with the colours already multiplied by alpha.
    std::uint32_t argb(int x, int y)
    {
        // Cairo may hold back pending drawing, so the surface is flushed before its memory is read
        // directly.
        cairo_surface_flush(surface);
        // The stride is in bytes and may exceed 4 * pw, so it is applied to the byte pointer
        // before the cast.
        const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                                 y * cairo_image_surface_get_stride(surface));
        return row[x];
    }
    // Opaque pixels: premultiplied colour over black.
    std::vector<std::uint32_t> rgb()
    {
        std::vector<std::uint32_t> out(std::size_t(pw * ph));
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                out[std::size_t(y * pw + x)] = argb(x, y) & 0xFFFFFF;
        return out;
    }
};

void colour(cairo_t* cr, std::uint32_t c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, alpha);
}

// Multiplies each channel by f and rounds. The clamp comes before the 0.5 is added, so a full
// channel becomes 255.5 and is cut back to 255 instead of spilling into its neighbour. An unlit
// meter segment, for example, is scale(0x3EE06A, 0.16) = 0x0A2411.
std::uint32_t scale(std::uint32_t c, double f)
{
    auto ch = [&](int shift) { return std::uint32_t(std::clamp(((c >> shift) & 0xFF) * f, 0.0, 255.0) + 0.5); };
    return (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t)
{
    auto ch = [&](int s) { return std::uint32_t(((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t + 0.5); };
    return (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Starts a fresh sub-path, so that cairo does not draw a line from an earlier current point to
    // the first arc.
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, since y grows downward, and cairo joins
    // them with the straight sides. The radius should not exceed half the shorter side. Filling or
    // stroking is left to the caller.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The source a linear gradient from `from` at (x0, y0) to `to` at (x1, y1).
void gradient(cairo_t* cr, double x0, double y0, double x1, double y1, std::uint32_t from, std::uint32_t to)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, ((from >> 16) & 0xFF) / 255.0, ((from >> 8) & 0xFF) / 255.0,
                                     (from & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, ((to >> 16) & 0xFF) / 255.0, ((to >> 8) & 0xFF) / 255.0,
                                     (to & 0xFF) / 255.0);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void vertical(cairo_t* cr, double y0, double y1, std::uint32_t top, std::uint32_t bottom)
{
    gradient(cr, 0, y0, 0, y1, top, bottom);
}

enum class Align { Left, Center, Right };

// Text with its cap line at `top`; answers its width.
double text(cairo_t* cr, const char* s, double x, double top, double size, std::uint32_t c, Align align = Align::Left,
            bool bold = true)
{
    cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t te;
    // Measured after the face and size are set, because the extents depend on both.
    cairo_text_extents(cr, s, &te);
    double capHeight = size * 0.716; // the face's cap height
    // The advance is used rather than the ink width, so centred and right-aligned text includes
    // the spacing around its last letter.
    double left = align == Align::Left ? x : align == Align::Center ? x - te.x_advance / 2 : x - te.x_advance;
    colour(cr, c);
    // The start and baseline are rounded to whole panel pixels to keep small text sharp. Size 8.5
    // with its top at 26 gives a baseline of 26 + 6.09, rounded to 32.
    cairo_move_to(cr, std::round(left), std::round(top + capHeight));
    cairo_show_text(cr, s);
    return te.x_advance;
}

// A recessed plate: dark face, shadow at the top left, light edge at the bottom right.
void plate(cairo_t* cr, double x, double y, double w, double h)
{
    // Three equal shapes are stacked: the light one half a pixel down and right, the shadow half a
    // pixel up and left, and the face over both. Only thin rims of the first two remain visible,
    // so the order matters.
    roundRect(cr, x + 0.5, y + 0.5, w, h, 4);
    colour(cr, kPlateLight);
    cairo_fill(cr);
    roundRect(cr, x - 0.5, y - 0.5, w, h, 4);
    colour(cr, kPlateShadow);
    cairo_fill(cr);
    // Flat, so that the controls' own backgrounds meet it without a seam.
    roundRect(cr, x, y, w, h, 4);
    colour(cr, kPlate);
    cairo_fill(cr);
}

// A screen well: a dark inset with a thin edge, the ground of pictures and read-outs.
void well(cairo_t* cr, double x, double y, double w, double h, std::uint32_t face, std::uint32_t edge)
{
    // The edge colour fills the whole rectangle and the face then covers all but one pixel on each
    // side, which gives the frame without a stroke.
    cairo_rectangle(cr, x, y, w, h);
    colour(cr, edge);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 1, y + 1, w - 2, h - 2);
    // The face starts at 60 % brightness at the top and reaches its full colour at the bottom; the
    // half-transparent black row below darkens the first line further, as a shadow under the rim.
    vertical(cr, y + 1, y + h - 1, scale(face, 0.6), face);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 1, y + 1, w - 2, 1);
    colour(cr, 0x000000, 0.5);
    cairo_fill(cr);
}

void screw(cairo_t* cr, double cx, double cy)
{
    cairo_arc(cr, cx, cy, 4.5, 0, 2 * kPi);
    vertical(cr, cy - 4.5, cy + 4.5, 0x6A7079, 0x2A2E33);
    cairo_fill(cr);
    // The fill above used up the path, so the circle is built again for its outline.
    cairo_arc(cr, cx, cy, 4.5, 0, 2 * kPi);
    colour(cr, 0x0E0F11);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 3, cy + 1.5);
    cairo_line_to(cr, cx + 3, cy - 1.5);
    colour(cr, 0x15171A);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// Takes the size in device pixels and marks the picture for the shared colour table. The canvas
// must have been made opaque, since the alpha is dropped.
Picture opaque(int id, const char* name, Canvas& c) { return {id, name, c.pw, c.ph, c.rgb(), false}; }

// A sprite and its mask from one transparent drawing: inside where the drawing covers half a
// pixel or more; the sprite is the drawing over `matte` inside and black outside.
void sprite(std::vector<Picture>& out, int id, const char* name, int maskId, const char* maskName, Canvas& c,
            std::uint32_t matte)
{
    // Both pictures start as all outside, black in the sprite and white in the mask, so the loop
    // writes just the pixels that are inside.
    Picture s{id, name, c.pw, c.ph, std::vector<std::uint32_t>(std::size_t(c.pw * c.ph), kBlack), false};
    Picture m{maskId, maskName, c.pw, c.ph, std::vector<std::uint32_t>(std::size_t(c.pw * c.ph), kWhite), false};
    for (int y = 0; y < c.ph; ++y)
        for (int x = 0; x < c.pw; ++x) {
            std::uint32_t p = c.argb(x, y);
            double a = (p >> 24) / 255.0;
            if (a < 0.5)
                continue;
            std::uint32_t over = 0;
            for (int shift : {16, 8, 0}) {
                // The colour is already multiplied by its alpha, so only the matte is weighted. A
                // stored 160 at alpha 0.8 over a matte of 10 gives 160 + 2 = 162.
                double v = ((p >> shift) & 0xFF) + ((matte >> shift) & 0xFF) * (1 - a);
                over |= std::uint32_t(std::min(v, 255.0) + 0.5) << shift;
            }
            s.pixels[std::size_t(y * c.pw + x)] = over;
            m.pixels[std::size_t(y * c.pw + x)] = kBlack;
        }
    out.push_back(std::move(s));
    // A maskId of 0 drops the mask, for sprites that share one already written.
    if (maskId)
        out.push_back(std::move(m));
}

// ---- the panel ----

void panelLabels(cairo_t* cr)
{
    const double head = 8.5, small = 8.0;
    // Top row.
    text(cr, "METERS", 36, 26, head, kLabel);
    text(cr, "IN", 36, 43, small, kLabelDim, Align::Right);
    text(cr, "OUT", 36, 71, small, kLabelDim, Align::Right);
    const char* marks[] = {"-48", "-24", "-12", "-6", "0"};
    const double at[] = {1 / 6.0, 1 / 3.0, 1 / 2.0, 2 / 3.0, 1.0};
    for (int i = 0; i < 5; ++i) {
        // The marks stand over the meter's 121 pixels, which begin at x = 41. The scale is not
        // even in dB: -24 is at one third, x = 81, and -6 at two thirds, x = 122.
        double x = 41 + 121 * at[i];
        cairo_rectangle(cr, std::round(x) - 1, 86, 1, 3);
        colour(cr, kLabelDim);
        cairo_fill(cr);
        // The last mark sits at the right end of the meter, so its label is right-aligned to stay
        // within the meter's width.
        text(cr, marks[i], std::round(x) - 0.5, 91, 6.5, kLabelDim, i == 4 ? Align::Right : Align::Center, false);
    }
    text(cr, "dB", 41, 91, 6.5, kLabelDim, Align::Left, false);
    text(cr, "DISPLAY", 223, 26, head, kLabel);
    text(cr, "ROM", 418, 41, small, kLabel);
    text(cr, "Decay", 418, 60, small, kLabel);
    text(cr, "Size", 418, 79, small, kLabel);
    text(cr, "VALUE", 496.5, 26, head, kLabel, Align::Center);
    // Lower row.
    text(cr, "IN", 27, 125, small, kLabel, Align::Right);
    text(cr, "OUT", 27, 145, small, kLabel, Align::Right);
    text(cr, "MIX", 27, 166, small, kLabel, Align::Right);
    text(cr, "COMPARE", 51.5, 204, small, kLabel, Align::Center);
    text(cr, "MONO", 159.5, 204, small, kLabel, Align::Center);
    text(cr, "SHAPE", 248.5, 201, head, kLabel, Align::Center);
    text(cr, "DIFFUSE", 324.5, 201, head, kLabel, Align::Center);
    text(cr, "COLOR", 401.5, 201, head, kLabel, Align::Center);
    // The colour right of the pad, written upward beside its slider.
    cairo_save(cr);
    // After the quarter turn x runs up the panel from y = 177. Centring at 27.5 puts the word at
    // the middle of a 55-pixel slider, and the restore below makes the following labels upright
    // again.
    cairo_translate(cr, 452, 177);
    cairo_rotate(cr, -kPi / 2);
    text(cr, "COLOR", 27.5, 0, head, kLabel, Align::Center);
    cairo_restore(cr);
    text(cr, "PREDELAY", 495, 112, head, kLabel, Align::Center);
    text(cr, "ms", 512, 157, small, kLabelDim);
}

// The order is back to front: ground, bevel, plates, wells, labels, name strip and screws. Each
// layer covers the ones before it, so a plate drawn later would hide its wells.
void panel(std::vector<Picture>& out)
{
    Canvas c(550, 250);
    cairo_t* cr = c.cr;
    vertical(cr, 0, 250, kPanelTop, kPanelBottom);
    cairo_paint(cr);
    // A bevel round the whole face.
    cairo_rectangle(cr, 0.5, 0.5, 549, 249);
    colour(cr, 0x4A5058);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Plates of the six groups.
    plate(cr, 8, 20, 194, 82);
    plate(cr, 212, 20, 146, 82);
    plate(cr, 366, 20, 176, 82);
    plate(cr, 8, 108, 202, 106);
    plate(cr, 214, 108, 146, 106);
    plate(cr, 366, 108, 176, 106);
    // Wells under the controls that sit on screens.
    well(cr, 40, 37, 123, 20, kScreen, kScreenEdge);
    well(cr, 40, 65, 123, 20, kScreen, kScreenEdge);
    // These wells are one pixel larger on each side than the pictures shown in them: 58 x 56 for
    // the 56 x 54 shape frames, and 60 x 58 for the diffusion frames and the colour pad.
    well(cr, 218, 120, 58, 56, kScreen, kScreenEdge);
    well(cr, 294, 120, 60, 58, kScreen, kScreenEdge);
    well(cr, 371, 120, 60, 58, kScreen, kScreenEdge);
    // The hidden mix read-out's place: an empty read-out window.
    well(cr, 176, 163, 29, 13, scale(kLcd, 0.8), kLcdEdge);
    text(cr, "100%", 190.5, 166, 7.5, kAmberDim, Align::Center);
    panelLabels(cr);
    // The name strip.
    cairo_rectangle(cr, 1, kNameStripTop, 548, 1);
    colour(cr, kPlateShadow);
    cairo_fill(cr);
    cairo_rectangle(cr, 1, kNameStripTop + 1, 548, 1);
    colour(cr, 0x3A3F46);
    cairo_fill(cr);
    // The measured width places the second word four pixels after the first, so the gap holds if
    // the size or the face changes.
    double w = text(cr, "Qo", 30, 225, 15, kAmber);
    text(cr, "Reverb", 30 + w + 4, 225, 15, kLabel);
    text(cr, "FACTORY PROGRAMS", 506, 229, 7.5, kLabelDim, Align::Right);
    cairo_move_to(cr, 510, 229);
    cairo_line_to(cr, 516, 232.5);
    cairo_line_to(cr, 510, 236);
    cairo_close_path(cr);
    colour(cr, kLabelDim);
    cairo_fill(cr);
    // The four screws mirror each other left and right, with 5.5 pixels to the side edges of the
    // 550-pixel panel.
    for (auto [x, y] : {std::pair{5.5, 9.5}, {544.5, 9.5}, {5.5, 233.5}, {544.5, 233.5}})
        screw(cr, x, y);
    out.push_back(opaque(105, "panel", c));
}

// ---- meters ----

std::uint32_t meterColour(double position)
{
    // Position runs from 0 to 1 along the meter. Yellow starts beyond the -6 mark at two thirds,
    // and red halfway from there to the 0 mark.
    if (position > 5.0 / 6.0)
        return 0xFF4A3A;
    if (position > 2.0 / 3.0)
        return 0xF2D13C;
    return 0x3EE06A;
}

// The lit and unlit pictures have the same segments in the same places, so a level can be shown by
// taking part of one and the rest of the other.
void meter(std::vector<Picture>& out, int id, const char* name, bool lit)
{
    Canvas c(121, 18);
    cairo_t* cr = c.cr;
    colour(cr, kScreen);
    cairo_paint(cr);
    // Segments two pixels wide with a one-pixel gap; two channel strips of nine rows.
    for (int x = 0; x < 121; x += 3)
        for (int ch = 0; ch < 2; ++ch) {
            // The colour is taken at the middle of the segment. Of the 41 segments, yellow runs
            // from x = 81 to 99 and red from x = 102 to 120; the last one is cut to a single pixel
            // by the edge.
            std::uint32_t base = meterColour((x + 1) / 121.0);
            // Seven of the nine rows are filled, which leaves a dark row above and below and two
            // between the channels.
            cairo_rectangle(cr, x, ch * 9 + 1, 2, 7);
            colour(cr, lit ? base : scale(base, 0.16));
            cairo_fill(cr);
            if (lit) {
                cairo_rectangle(cr, x, ch * 9 + 1, 2, 2);
                colour(cr, mix(base, 0xFFFFFF, 0.35));
                cairo_fill(cr);
            }
        }
    out.push_back(opaque(id, name, c));
}

// ---- buttons ----

void smallButton(std::vector<Picture>& out, int id, const char* name, int look) // 0 off, 1 on, 2 disabled
{
    Canvas c(41, 15);
    cairo_t* cr = c.cr;
    // The ground shows at the rounded corners, so it has to be the colour of the plate the button
    // lies on.
    colour(cr, kPlate);
    cairo_paint(cr);
    roundRect(cr, 0.5, 0.5, 40, 14, 3);
    colour(cr, 0x050607);
    cairo_fill(cr);
    // This path is used by whichever branch follows; both fill it first.
    roundRect(cr, 1.5, 1.5, 38, 12, 2.5);
    if (look == 2) {
        colour(cr, 0x24272B);
        cairo_fill(cr);
        // Hatched: nothing to press here.
        cairo_save(cr);
        // The fill consumed the path, so it is built again to serve as the clip that keeps the
        // hatching inside the rounded face.
        roundRect(cr, 1.5, 1.5, 38, 12, 2.5);
        cairo_clip(cr);
        // Each line leans 14 pixels to the right on its way up. Starting at -14 lets the first
        // ones enter from the left, so that the top left corner is hatched too.
        for (int x = -14; x < 41; x += 4) {
            cairo_move_to(cr, x, 15);
            cairo_line_to(cr, x + 14, 0);
        }
        colour(cr, 0x1A1C1F);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_rectangle(cr, 14, 6, 13, 3);
        colour(cr, 0x383C42);
        cairo_fill(cr);
    } else {
        vertical(cr, 1.5, 13.5, look ? 0x5C6269 : 0x4A4F56, look ? 0x3A3E44 : 0x2C3035);
        cairo_fill(cr);
        // The lamp: lit amber when on, dark when off.
        roundRect(cr, 11.5, 5.5, 18, 4, 1.5);
        colour(cr, look ? kAmber : 0x1A140B);
        cairo_fill(cr);
        // A thin pale bar on the upper part of the lit lamp reads as its shine; the dark lamp has
        // none.
        if (look) {
            roundRect(cr, 12.5, 6, 16, 1.5, 0.7);
            colour(cr, 0xFFE3B0);
            cairo_fill(cr);
        }
    }
    out.push_back(opaque(id, name, c));
}

// The size is a parameter because the two directions differ: the up button is 36 x 19 and the down
// button 35 x 18.
void stepButton(std::vector<Picture>& out, int id, const char* name, int w, int h, bool up, bool on)
{
    Canvas c(w, h);
    cairo_t* cr = c.cr;
    colour(cr, kPlate);
    cairo_paint(cr);
    roundRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    colour(cr, 0x050607);
    cairo_fill(cr);
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, 2.5);
    vertical(cr, 1.5, h - 1.5, on ? 0x62686F : 0x4A4F56, on ? 0x3E4248 : 0x2C3035);
    cairo_fill(cr);
    double cx = w / 2.0, cy = h / 2.0;
    // The base lies at cy - dy and the tip at cy + dy. As y grows downward, a negative dy puts the
    // tip on top: at height 19 the base is at 13 and the tip at 6.
    double dy = up ? -3.5 : 3.5;
    cairo_move_to(cr, cx - 6, cy - dy);
    cairo_line_to(cr, cx + 6, cy - dy);
    cairo_line_to(cr, cx, cy + dy);
    cairo_close_path(cr);
    colour(cr, on ? kAmber : 0x9BA2AA);
    cairo_fill(cr);
    out.push_back(opaque(id, name, c));
}

// ---- dial ----

void dial(std::vector<Picture>& out)
{
    {
        Canvas c(57, 57);
        cairo_t* cr = c.cr;
        colour(cr, kPlate);
        cairo_paint(cr);
        const double cx = 28.5, cy = 28.5;
        // The travel ring the pointer runs in, with ticks over its 270 degrees.
        cairo_arc(cr, cx, cy, 28, 0, 2 * kPi);
        colour(cr, 0x0A0B0D);
        cairo_fill(cr);
        for (int i = 0; i <= 10; ++i) {
            // Angle 0 points straight down and the angle grows clockwise. The first tick is at 45
            // degrees, the middle one at 180, which is the top, and the last at 315, the lower
            // right.
            double a = (45 + 27 * i) * kPi / 180; // from the lower left, clockwise
            double sx = std::sin(a), sy = std::cos(a);
            cairo_move_to(cr, cx - 26.5 * sx, cy + 26.5 * sy);
            // Ticks 0, 5 and 10 are four pixels long and the others two, marking the ends and the
            // middle of the travel.
            cairo_line_to(cr, cx - (i % 5 == 0 ? 22.5 : 24.5) * sx, cy + (i % 5 == 0 ? 22.5 : 24.5) * sy);
        }
        colour(cr, kLabelDim);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The knob body.
        cairo_arc(cr, cx, cy, 17, 0, 2 * kPi);
        colour(cr, 0x050607);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, 16, 0, 2 * kPi);
        // The inner circle is shifted up and to the left, which puts the highlight there and makes
        // the knob look domed.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - 5, cy - 6, 1, cx, cy, 16);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.52, 0.55, 0.59);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.17, 0.18, 0.20);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // Twenty-four lines, 15 degrees apart, run from radius 13 to the rim at 16. They are
        // stroked with the line width of 1 set for the ticks, so a change of width in between
        // would alter them.
        for (int i = 0; i < 24; ++i) { // grip
            double a = i * kPi / 12;
            cairo_move_to(cr, cx + 13 * std::cos(a), cy + 13 * std::sin(a));
            cairo_line_to(cr, cx + 16 * std::cos(a), cy + 16 * std::sin(a));
        }
        colour(cr, 0x0E0F11, 0.6);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 9, 0, 2 * kPi);
        vertical(cr, cy - 9, cy + 9, 0x3B3F45, 0x23262A);
        cairo_fill(cr);
        out.push_back(opaque(112, "dial-face", c));
    }
    // Transparent, because the round outline of the pointer is taken from the alpha.
    Canvas c(10, 10, true);
    cairo_arc(c.cr, 5, 5, 4.3, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(4, 4, 0.5, 5, 5, 4.3);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.93, 0.75);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.52, 0.10);
    cairo_set_source(c.cr, p);
    cairo_fill(c.cr);
    cairo_pattern_destroy(p);
    // The matte is the colour of the travel ring, so the softened rim of the pointer blends into
    // the ground it moves over.
    sprite(out, 113, "dial-pointer", 114, "dial-pointer-mask", c, 0x0A0B0D);
}

// ---- sliders ----

void track(std::vector<Picture>& out, int id, const char* name, int w, int h, bool disabled)
{
    Canvas c(w, h);
    cairo_t* cr = c.cr;
    colour(cr, kPlate);
    cairo_paint(cr);
    // The longer side sets the direction, and one function serves both kinds of slider.
    bool vert = h > w;
    // Ticks at the ends and the middle, then the slot.
    colour(cr, disabled ? 0x2A2D31 : 0x464B52);
    // The ticks mark where the centre pixel of a 23-pixel knob stands: 11 at one end, then across
    // a travel of length - 23. For 143 pixels they are at 11, 71 and 131. A knob of another length
    // needs other numbers here.
    for (double t : {0.0, 0.5, 1.0}) {
        if (vert)
            cairo_rectangle(cr, 0, std::round(11 + t * (h - 23)) - 0.0, 2, 1);
        else
            cairo_rectangle(cr, std::round(11 + t * (w - 23)), 0, 1, 2);
    }
    cairo_fill(cr);
    if (vert)
        roundRect(cr, 4, 3, 3, h - 6, 1.5);
    else
        roundRect(cr, 3, 4, w - 6, 3, 1.5);
    colour(cr, disabled ? 0x1B1D20 : kGroove);
    cairo_fill(cr);
    // Horizontal slots get a lighter line along their lower edge, so they look sunk in.
    if (!vert) {
        cairo_rectangle(cr, 3, 7, w - 6, 1);
        colour(cr, disabled ? 0x202226 : 0x30343A);
        cairo_fill(cr);
    }
    if (disabled) {
        // The mix stays at its end: a dim, flat knob there.
        roundRect(cr, w - 23.5, 0.5, 22, 10, 2);
        colour(cr, 0x34373C);
        cairo_fill(cr);
        // The mark lies at w - 13 = 130, within a pixel of the right end tick at 131.
        cairo_rectangle(cr, w - 13, 2, 1, 7);
        colour(cr, 0x24272A);
        cairo_fill(cr);
    }
    out.push_back(opaque(id, name, c));
}

void knob(Canvas& c, std::uint32_t top, std::uint32_t bottom, std::uint32_t line)
{
    cairo_t* cr = c.cr;
    bool vert = c.h > c.w;
    // Edges on whole pixels, so the outline and the line are the same at both scales rather
    // than half-covered pixels at scale 1.
    roundRect(cr, 0, 0, c.w, c.h, 2.5);
    colour(cr, 0x050607);
    cairo_fill(cr);
    roundRect(cr, 1, 1, c.w - 2, c.h - 2, 2);
    if (vert)
        gradient(cr, 0, 0, c.w, 0, top, bottom);
    else
        vertical(cr, 1, c.h - 1, top, bottom);
    cairo_fill(cr);
    // The centre line the value is read at: the knob's middle pixel (its sizes are odd).
    if (vert)
        cairo_rectangle(cr, 2, c.h / 2, c.w - 4, 1);
    else
        cairo_rectangle(cr, c.w / 2, 2, 1, c.h - 4);
    colour(cr, line);
    cairo_fill(cr);
}

void sliders(std::vector<Picture>& out)
{
    track(out, 115, "slider-track-short", 57, 11, false);
    track(out, 116, "slider-track-long", 143, 11, false);
    track(out, 122, "slider-track-vertical", 11, 55, false);
    track(out, 139, "slider-disabled", 143, 11, true);
    struct Look {
        int id;
        const char* name;
        std::uint32_t top, bottom, line;
    } looks[] = {
        {118, "slider-knob-in", 0xB8E8C4, 0x4E8A5E, 0x12301B},
        {119, "slider-knob", 0xD8DCE1, 0x7C828A, 0x25282C},
        {134, "slider-knob-out", 0xF4C29A, 0xA4603A, 0x3A1A08},
    };
    // The three knobs have the same outline and differ in colour alone, so the mask is written
    // with the first and skipped for the other two.
    bool first = true;
    for (const Look& l : looks) {
        Canvas c(23, 11, true);
        knob(c, l.top, l.bottom, l.line);
        // All three share one mask (117).
        sprite(out, l.id, l.name, first ? 117 : 0, "slider-knob-mask", c, kGroove);
        first = false;
    }
    // The vertical knob swaps width and height, so it cannot use the mask of the others and brings
    // its own.
    Canvas v(11, 23, true);
    knob(v, 0xD8DCE1, 0x7C828A, 0x25282C);
    sprite(out, 120, "slider-knob-vertical", 121, "slider-knob-vertical-mask", v, kGroove);
}

// ---- read-outs and lines ----

void lcd(std::vector<Picture>& out, int id, const char* name, int w, int h)
{
    Canvas c(w, h);
    // The well covers the whole canvas, so its edge becomes the border of the bitmap.
    well(c.cr, 0, 0, w, h, kLcd, kLcdEdge);
    out.push_back(opaque(id, name, c));
}

// ---- the colour pad ----

void pad(std::vector<Picture>& out)
{
    for (bool lit : {true, false}) {
        // Black ground: the glow is screened over it, and over black it keeps its own colour.
        Canvas c(58, 56);
        cairo_t* cr = c.cr;
        // The lit grid sits 5 left and 6 up of the dark one: the pad copies from it with
        // that shift, so that its cells land on the dark grid's cells.
        const int ox = lit ? 3 : 8, oy = lit ? 3 : 9;
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 8; ++col) {
                cairo_rectangle(cr, ox + 5 * col, oy + 5 * r, 4, 4);
                colour(cr, lit ? kAmber : 0x241000);
                cairo_fill(cr);
            }
        if (!lit) {
            // Axis marks: bass grows to the right, treble upward.
            cairo_rectangle(cr, 8, 50, 39, 1);
            cairo_rectangle(cr, 49, 9, 1, 39);
            colour(cr, 0x2C3238);
            cairo_fill(cr);
        }
        out.push_back(opaque(lit ? 130 : 131, lit ? "pad-grid-lit" : "pad-grid", c));
    }
    // The glow (its own table: a ramp of its colour) and a mask that keeps the grid visible
    // under it except at the very centre.
    const int n = 130 * gScale;
    Picture glow{128, "pad-glow", n, n, std::vector<std::uint32_t>(std::size_t(n * n)), true};
    Picture mask{129, "pad-glow-mask", n, n, std::vector<std::uint32_t>(std::size_t(n * n), kWhite), false};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // In the panel's pixels, from each pixel's centre to the centre of the panel pixel
            // the glow is centred on: at scale 2 its four pixels, not one of them.
            const double centre = n / gScale / 2 + 0.5;
            double dx = (x + 0.5) / gScale - centre, dy = (y + 0.5) / gScale - centre, r2 = dx * dx + dy * dy;
            double i = std::exp(-r2 / (2 * 7.0 * 7.0));
            glow.pixels[std::size_t(y * n + x)] = scale(kAmber, i);
            if (r2 <= 2.0)
                mask.pixels[std::size_t(y * n + x)] = kBlack;
        }
    for (std::size_t k = 0; k < glow.pixels.size(); ++k)
        if (mask.pixels[k] == kBlack)
            glow.pixels[k] = 0xFFE6B8;
    out.push_back(std::move(glow));
    out.push_back(std::move(mask));
}

// ---- the two frame strips ----

// A repeatable pseudo-random sequence, so the artwork is the same at every run.
struct Lcg {
    std::uint32_t s;
    double next()
    {
        // The state wraps at 32 bits, which is well defined for unsigned numbers. The result uses
        // the upper 24 bits, since the low bits of such a generator repeat after short cycles, and
        // lies from 0 up to but not including 1.
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / double(1 << 24);
    }
};

void diffusionFrames(std::vector<Picture>& out)
{
    const int fw = 58, fh = 56;
    // The frames lie side by side in one wide bitmap, frame k starting at x = 58 k.
    Canvas c(fw * kDiffusionFrames, fh);
    cairo_t* cr = c.cr;
    for (int k = 0; k < kDiffusionFrames; ++k) {
        const double x0 = k * fw;
        well(cr, x0, 0, fw, fh, kScreen, kScreenEdge);
        // Echoes of a decaying tail: few and distinct when sparse, a dense wash when diffuse.
        cairo_save(cr);
        cairo_rectangle(cr, x0 + 2, 2, fw - 4, fh - 4);
        cairo_clip(cr);
        // Each frame has its own seed, so its echoes do not depend on how many numbers the frames
        // before it used.
        Lcg rng{std::uint32_t(17 + k)};
        // The count grows from 5 in frame 0 to 61 in frame 8 and 117 in frame 16.
        const int echoes = 5 + 7 * k;
        for (int e = 0; e < echoes; ++e) {
            double t = rng.next();
            // Echoes shrink with time t: at the start they are 16.5 to 30 pixels high, at the end
            // about 1.8 to 3.3. The time is drawn before the height, and swapping the two calls
            // would change the picture.
            double height = 30 * std::exp(-2.2 * t) * (0.55 + 0.45 * rng.next());
            double x = x0 + 5 + t * (fw - 10);
            cairo_rectangle(cr, std::round(x), 40 - std::round(height), 1, std::round(height));
        }
        // All the echoes are one path filled once, so bars that overlap do not add up to a
        // stronger colour.
        colour(cr, kAmber, 0.85);
        cairo_fill(cr);
        cairo_restore(cr);
        // The base line and the value bar below it.
        cairo_rectangle(cr, x0 + 4, 41, fw - 8, 1);
        colour(cr, kAmberDim);
        cairo_fill(cr);
        cairo_rectangle(cr, x0 + 5, 46, fw - 10, 5);
        colour(cr, kAmberFaint);
        cairo_fill(cr);
        // The bar is full at k = 16. At k = 8 it is 24 pixels long and ends at the middle mark, x0
        // + 29.
        cairo_rectangle(cr, x0 + 5, 46, std::round((fw - 10) * k / 16.0), 5);
        colour(cr, kAmber);
        cairo_fill(cr);
        cairo_rectangle(cr, x0 + fw / 2.0 - 0.5, 45, 1, 7); // the middle, diffusion 0
        colour(cr, kLabel);
        cairo_fill(cr);
    }
    out.push_back(opaque(132, "diffusion-frames", c));
}

void shapeFrames(std::vector<Picture>& out)
{
    const int fw = 56, fh = 54;
    Canvas c(fw * kShapeFrames, fh);
    cairo_t* cr = c.cr;
    // The names are indexed by frame, in the same order as the branches below, so kShapeFrames
    // must not exceed three and a new shape needs a name as well as a branch.
    const char* names[] = {"ROUND", "CURVED", "SQUARE"};
    for (int k = 0; k < kShapeFrames; ++k) {
        const double x0 = k * fw, cx = x0 + fw / 2.0, cy = 21;
        well(cr, x0, 0, fw, fh, kScreen, kScreenEdge);
        cairo_new_path(cr);
        if (k == 0) {
            cairo_arc(cr, cx, cy, 15, 0, 2 * kPi);
        } else if (k == 1) {
            // A fan: straight back wall, curved front.
            cairo_move_to(cr, cx - 16, cy + 13);
            cairo_line_to(cr, cx + 16, cy + 13);
            cairo_curve_to(cr, cx + 18, cy - 4, cx + 8, cy - 16, cx, cy - 16);
            cairo_curve_to(cr, cx - 8, cy - 16, cx - 18, cy - 4, cx - 16, cy + 13);
            cairo_close_path(cr);
        } else {
            cairo_rectangle(cr, cx - 15, cy - 15, 30, 30);
        }
        colour(cr, kAmber);
        cairo_set_line_width(cr, 2);
        // Keeps the path after the outline is drawn, so that the same shape can be tinted with the
        // faint fill.
        cairo_stroke_preserve(cr);
        colour(cr, kAmber, 0.12);
        cairo_fill(cr);
        // A source and two of its reflections.
        cairo_arc(cr, cx - 4, cy + 4, 2, 0, 2 * kPi);
        colour(cr, 0xFFE6B8);
        cairo_fill(cr);
        // Both lines start at the source. The first bends at the upper right and comes back into
        // the room; the second stops at the left.
        cairo_move_to(cr, cx - 4, cy + 4);
        cairo_line_to(cr, cx + 7, cy - 11);
        cairo_line_to(cr, cx + 12, cy + 2);
        cairo_move_to(cr, cx - 4, cy + 4);
        cairo_line_to(cr, cx - 12, cy - 6);
        colour(cr, kAmber, 0.55);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        text(cr, names[k], cx, 42, 7.5, kAmber, Align::Center);
    }
    out.push_back(opaque(133, "shape-frames", c));
}

} // namespace

std::vector<Picture> drawArtwork(int scale)
{
    // Set before the first Canvas exists, since each one reads it in its constructor. It keeps
    // this value after the call.
    gScale = scale;
    std::vector<Picture> out;
    panel(out);
    meter(out, 106, "meter-lit", true);
    meter(out, 107, "meter-in-unlit", false);
    meter(out, 108, "meter-out-unlit", false);
    smallButton(out, 109, "button-on", 1);
    smallButton(out, 110, "button-off", 0);
    smallButton(out, 111, "button-disabled", 2);
    dial(out);
    sliders(out);
    lcd(out, 123, "readout-predelay", 30, 13);
    lcd(out, 135, "readout", 29, 13);
    stepButton(out, 124, "step-up-on", 36, 19, true, true);
    stepButton(out, 125, "step-up-off", 36, 19, true, false);
    stepButton(out, 126, "step-down-on", 35, 18, false, true);
    stepButton(out, 127, "step-down-off", 35, 18, false, false);
    pad(out);
    diffusionFrames(out);
    shapeFrames(out);
    lcd(out, 136, "line-program", 126, 15);
    lcd(out, 137, "line-decay", 130, 15);
    lcd(out, 138, "line-size", 130, 15);
    // Pictures are drawn in groups that do not follow the numbering; the slider group alone adds
    // 139 before 118. The ids are all different, so the sort gives one definite order.
    std::sort(out.begin(), out.end(), [](const Picture& a, const Picture& b) { return a.id < b.id; });
    return out;
}

} // namespace artgen
