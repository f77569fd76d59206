// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "IrPlot.h"

#include "CairoOutput.h"
#include "ToolError.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>

namespace qoreverb {

namespace {

constexpr int kWidth = 1300, kHeight = 1000;
constexpr double kLeft = 100, kRight = 380, kTop = 100; // margins around the panels
constexpr double kWaveHeight = 150, kChannelGap = 24, kGap = 95, kDecayHeight = 420;
constexpr double kWaveRangeDb = 80; // of the response panels in dB, below their top
// Text sizes: the smallest is still read at 1:1 on the default 1300 px image.
constexpr double kTitleSize = 22, kHeadingSize = 16, kTextSize = 14;
constexpr double kRowHeight = 24; // of the legend's table
constexpr const char* kFont = "DejaVu Sans";
constexpr const char* kDash = "\u2013"; // an unmeasurable figure

struct Colour {
    double r, g, b;
};
// Distinct for the common colour-vision deficiencies (Okabe and Ito's set, with olive from
// Tol's): neighbouring bands also differ in lightness, and every other one is dashed. Light
// ones are for lines alone; every word is in ink beside its line.
constexpr Colour kBandColours[] = {{0.835, 0.369, 0.000}, {0.902, 0.624, 0.000}, {0.000, 0.620, 0.451},
                                   {0.337, 0.706, 0.914}, {0.000, 0.447, 0.698}, {0.800, 0.475, 0.655},
                                   {0.600, 0.600, 0.200}};
constexpr Colour kBroadband = {0, 0, 0};
constexpr Colour kChannelColours[] = {{0.000, 0.447, 0.698}, {0.835, 0.369, 0.000}}; // left, right
constexpr const char* kChannelNames[] = {"left", "right"};
constexpr Colour kInk = {0.13, 0.13, 0.13}, kGrid = {0.85, 0.85, 0.85}, kSplit = {0.35, 0.35, 0.35};
constexpr Colour kPanelFill = {0.97, 0.97, 0.97};

struct Panel {
    double x, y, w, h;
};

void setColour(cairo_t* cr, Colour c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

enum class Align { Left, Centre, Right };

void text(cairo_t* cr, double x, double y, const std::string& s, double size = kTextSize, Align align = Align::Left)
{
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    double dx = align == Align::Left ? 0 : align == Align::Centre ? ext.x_advance / 2 : ext.x_advance;
    cairo_move_to(cr, x - dx, y);
    cairo_show_text(cr, s.c_str());
}

// Upwards, centred on (x, y): the label of a vertical axis.
void verticalText(cairo_t* cr, double x, double y, const std::string& s)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -std::numbers::pi / 2);
    text(cr, 0, 0, s, kTextSize, Align::Centre);
    cairo_restore(cr);
}

std::string format(const char* pattern, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, v);
    // A typographic minus, as the labels are read, not parsed.
    std::string s = buf;
    if (!s.empty() && s[0] == '-')
        s.replace(0, 1, "\u2212");
    return s;
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// A legend's sample of a curve: its colour, width and dashes.
struct Stroke {
    Colour colour;
    double width;
    bool dashed;
};

void setStroke(cairo_t* cr, const Stroke& s)
{
    static const double dash[] = {7, 4};
    setColour(cr, s.colour);
    cairo_set_line_width(cr, s.width);
    cairo_set_dash(cr, dash, s.dashed ? 2 : 0, 0);
}

// The sample of the curve, then its name in ink: light colours stay legible.
void legendEntry(cairo_t* cr, double x, double y, const Stroke& s, const std::string& name)
{
    constexpr double kSwatch = 26;
    setStroke(cr, s);
    line(cr, x, y - 5, x + kSwatch, y - 5);
    cairo_set_dash(cr, nullptr, 0, 0);
    setColour(cr, kInk);
    text(cr, x + kSwatch + 8, y, name);
}

// Frame and time grid; with `labelled`, the tick labels and the time axis' label below.
void drawFrame(cairo_t* cr, const Panel& p, double seconds, bool labelled)
{
    setColour(cr, kPanelFill);
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_fill(cr);
    const double step = timeGridStep(seconds);
    cairo_set_line_width(cr, 1);
    for (double t = 0; t <= seconds + 1e-9; t += step) {
        double x = p.x + p.w * t / seconds;
        setColour(cr, kGrid);
        line(cr, x, p.y, x, p.y + p.h);
        setColour(cr, kInk);
        if (labelled)
            text(cr, x, p.y + p.h + 20, format(step < 1 ? "%.2f" : "%.0f", t), kTextSize, Align::Centre);
    }
    if (labelled)
        text(cr, p.x + p.w / 2, p.y + p.h + 42, "time (s)", kTextSize, Align::Centre);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_stroke(cr);
}

// Horizontal grid lines with labels at the given values, `top` and `bottom` at the edges.
void drawLevels(cairo_t* cr, const Panel& p, double top, double bottom, double step, const char* pattern)
{
    for (double v = top; v >= bottom - 1e-9; v -= step) {
        double y = p.y + p.h * (top - v) / (top - bottom);
        setColour(cr, kGrid);
        line(cr, p.x, y, p.x + p.w, y);
        setColour(cr, kInk);
        text(cr, p.x - 8, y + 5, format(pattern, v + 0.0), kTextSize, Align::Right);
    }
}

// The early/late boundary, dashed; named above the panel, or at its foot on a backing that
// keeps the curves from crossing the words.
enum class SplitLabel { None, Above, Foot };

void drawSplit(cairo_t* cr, const Panel& p, double seconds, SplitLabel where)
{
    double x = p.x + p.w * kEarlyLateSplit / seconds;
    setColour(cr, kSplit);
    double dash[] = {4, 3};
    cairo_set_dash(cr, dash, 2, 0);
    line(cr, x, p.y, x, p.y + p.h);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (where == SplitLabel::None)
        return;
    const std::string label = format("%.0f ms: early | late", kEarlyLateSplit * 1000);
    const double y = where == SplitLabel::Above ? p.y - 7 : p.y + p.h - 8;
    if (where == SplitLabel::Foot) {
        cairo_text_extents_t ext;
        cairo_set_font_size(cr, kTextSize);
        cairo_text_extents(cr, label.c_str(), &ext);
        setColour(cr, kPanelFill, 0.85);
        cairo_rectangle(cr, x + 2, y - 14, ext.x_advance + 4, 19);
        cairo_fill(cr);
    }
    setColour(cr, kSplit);
    text(cr, x + 4, y, label);
}

// Per pixel column the range of the first `frames` samples, so every peak shows however
// long the response is.
template <typename Map>
void drawColumns(cairo_t* cr, const Panel& p, const std::vector<float>& x, std::size_t frames, Colour c, Map yOf)
{
    frames = std::min(frames, x.size());
    setColour(cr, c);
    cairo_set_line_width(cr, 1);
    for (int col = 0; col < int(p.w); ++col) {
        std::size_t a = frames * std::size_t(col) / std::size_t(p.w),
                    b = frames * std::size_t(col + 1) / std::size_t(p.w);
        if (b <= a)
            continue;
        auto [lo, hi] = std::minmax_element(x.begin() + std::ptrdiff_t(a), x.begin() + std::ptrdiff_t(b));
        auto [y0, y1] = yOf(*lo, *hi);
        cairo_move_to(cr, p.x + col + 0.5, y0 + 0.5);
        cairo_line_to(cr, p.x + col + 0.5, y1 - 0.5);
    }
    cairo_stroke(cr);
}

void drawDecay(cairo_t* cr, const Panel& p, const std::vector<double>& edcDb, std::size_t frames, const Stroke& s)
{
    frames = std::min(frames, edcDb.size());
    if (frames == 0)
        return;
    setStroke(cr, s);
    bool drawing = false;
    for (int col = 0; col <= int(p.w); ++col) {
        std::size_t i = std::min(frames - 1, frames * std::size_t(col) / std::size_t(p.w));
        double db = edcDb[i];
        if (!(db > kDecayFloorDb))
            break;
        double y = p.y + p.h * (db / kDecayFloorDb);
        if (drawing)
            cairo_line_to(cr, p.x + col, y);
        else
            cairo_move_to(cr, p.x + col, y);
        drawing = true;
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

std::string bandName(const BandDecay& b)
{
    return b.centreHz == 0   ? "broadband"
        : b.centreHz >= 1000 ? format("%.0f kHz", b.centreHz / 1000)
                             : format("%.0f Hz", b.centreHz);
}

// One channel's response in full-scale units, or in dB re full scale from the louder
// channel's loudest sample down; both channels share the scale so they can be compared.
void drawChannel(cairo_t* cr, const Panel& p, const std::vector<float>& x, float peak, const PlotView& view,
                 std::size_t frames, Colour c)
{
    if (view.scale == WaveScale::Linear) {
        drawLevels(cr, p, peak, -peak, peak, "%+.3f");
        const double mid = p.y + p.h / 2, k = p.h / 2 / peak;
        drawColumns(cr, p, x, frames, c, [&](float lo, float hi) { return std::pair{mid - lo * k, mid - hi * k}; });
        return;
    }
    const double top = 10 * std::ceil(2 * std::log10(peak)), bottom = top - kWaveRangeDb;
    drawLevels(cr, p, top, bottom, 20, "%.0f");
    drawColumns(cr, p, x, frames, c, [&](float lo, float hi) {
        double m = std::max(std::fabs(lo), std::fabs(hi));
        double db = m > 0 ? std::max(bottom, 20 * std::log10(m)) : bottom;
        return std::pair{p.y + p.h, p.y + p.h * (top - db) / (top - bottom)};
    });
}

// The left channel above the right, on one time axis, so neither hides the other.
void drawWavePanels(cairo_t* cr, const Panel& p, const Stereo& ir, const PlotView& view, int rate)
{
    const std::size_t frames = std::size_t(std::lround(view.seconds * rate));
    float peak = 1e-9f;
    for (const auto& c : ir.channels)
        for (std::size_t i = 0; i < std::min(frames, c.size()); ++i)
            peak = std::max(peak, std::fabs(c[i]));
    const double h = (p.h - kChannelGap) / 2;
    for (int ch = 0; ch < 2; ++ch) {
        const Panel panel{p.x, p.y + ch * (h + kChannelGap), p.w, h};
        drawFrame(cr, panel, view.seconds, ch == 1);
        drawChannel(cr, panel, ir.channels[std::size_t(ch)], peak, view, frames, kChannelColours[ch]);
        drawSplit(cr, panel, view.seconds, ch == 0 ? SplitLabel::Above : SplitLabel::None);
        legendEntry(cr, p.x + p.w + 20, panel.y + 20, {kChannelColours[ch], 2, false}, kChannelNames[ch]);
    }
    setColour(cr, kInk);
    verticalText(cr, p.x - 78, p.y + p.h / 2,
                 view.scale == WaveScale::Linear ? "amplitude (full scale = 1)" : "level (dB re full scale)");
    text(cr, p.x + p.w, p.y - 7, "impulse response", kHeadingSize, Align::Right);
}

void drawDecayPanel(cairo_t* cr, const Panel& p, const ImpulseAnalysis& analysis, double seconds)
{
    const std::size_t frames = std::size_t(std::lround(seconds * analysis.sampleRate));
    drawFrame(cr, p, seconds, true);
    drawLevels(cr, p, 0, kDecayFloorDb, 10, "%.0f");
    setColour(cr, kInk);
    verticalText(cr, p.x - 78, p.y + p.h / 2, "energy decay (dB re total)");
    text(cr, p.x + p.w, p.y - 10, "energy decay per band (Schroeder integral)", kHeadingSize, Align::Right);
    drawSplit(cr, p, seconds, SplitLabel::Foot);
    // The legend is the table: band, T30, early and late energy.
    const double x = p.x + p.w + 20;
    const double cT30 = x + 190, cEarly = cT30 + 80, cLate = cEarly + 80;
    setColour(cr, kInk);
    text(cr, x + 34, p.y + 14, "band");
    text(cr, cT30, p.y + 14, "T30 s", kTextSize, Align::Right);
    text(cr, cEarly, p.y + 14, "early dB", kTextSize, Align::Right);
    text(cr, cLate, p.y + 14, "late dB", kTextSize, Align::Right);
    for (std::size_t i = 0; i < analysis.bands.size(); ++i) {
        const BandDecay& b = analysis.bands[i];
        const bool broad = b.centreHz == 0;
        const Stroke stroke{broad ? kBroadband : kBandColours[i % std::size(kBandColours)], broad ? 2.5 : 1.8,
                            !broad && i % 2 == 1};
        drawDecay(cr, p, b.edcDb, frames, stroke);
        const double y = p.y + 14 + kRowHeight * double(i + 1);
        legendEntry(cr, x, y, stroke, bandName(b));
        text(cr, cT30, y, std::isnan(b.t30) ? kDash : format("%.2f", b.t30), kTextSize, Align::Right);
        text(cr, cEarly, y, format("%.1f", b.earlyDb), kTextSize, Align::Right);
        text(cr, cLate, y, format("%.1f", b.lateDb), kTextSize, Align::Right);
    }
    const double y = p.y + 14 + kRowHeight * double(analysis.bands.size() + 1) + 14;
    text(cr, x, y, format("early: before %.0f ms, late: after;", kEarlyLateSplit * 1000));
    text(cr, x, y + 20, "dB re the energy of a unit impulse");
    text(cr, x, y + 40, std::string(kDash) + ": the decay cannot be measured");
}

void draw(cairo_t* cr, const Stereo& ir, const ImpulseAnalysis& analysis, const PlotView& view, const PlotText& words)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const double plotWidth = kWidth - kLeft - kRight;
    const double waveHeight = 2 * kWaveHeight + kChannelGap;
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, kLeft, 36, words.title, kTitleSize);
    setColour(cr, kInk);
    text(cr, kLeft, 62, words.subtitle, kTextSize);
    drawWavePanels(cr, {kLeft, kTop, plotWidth, waveHeight}, ir, view, analysis.sampleRate);
    drawDecayPanel(cr, {kLeft, kTop + waveHeight + kGap, plotWidth, kDecayHeight}, analysis, view.seconds);
}

} // namespace

PlotFormat plotFormatFor(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".png")
        return PlotFormat::Png;
    if (ext == ".svg")
        return PlotFormat::Svg;
    if (ext == ".pdf")
        return PlotFormat::Pdf;
    throw ToolError("--plot '" + path + "': the name must end in .png, .svg or .pdf");
}

void drawIrPlot(OutputFile& out, PlotFormat format, const Stereo& ir, const ImpulseAnalysis& analysis,
                const PlotView& view, const PlotText& text)
{
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    Surface surface(format == PlotFormat::Png ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)
                        : format == PlotFormat::Svg
                        ? cairo_svg_surface_create_for_stream(writeToOutput, &out, kWidth, kHeight)
                        : cairo_pdf_surface_create_for_stream(writeToOutput, &out, kWidth, kHeight),
                    cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
    draw(context.get(), ir, analysis, view, text);
    context.reset();
    cairo_status_t status;
    if (format == PlotFormat::Png) {
        cairo_surface_flush(surface.get());
        status = cairo_surface_write_to_png_stream(surface.get(), writeToOutput, &out);
    } else {
        cairo_surface_finish(surface.get());
        status = cairo_surface_status(surface.get());
    }
    surface.reset();
    // The tool draws once: give back cairo's and fontconfig's caches, so leak checkers
    // see none (fontconfig initialises itself again if anything draws later).
    cairo_debug_reset_static_data();
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot write '" + out.target() + "'");
}

} // namespace qoreverb
