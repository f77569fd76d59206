/*
 * Draws the impulse response above its energy-decay curves on one page and writes it as PNG, SVG
 * or PDF. drawIrPlot picks the cairo surface, has draw lay out the two panels, then finishes the
 * surface and turns its status into an error. Both panels get the same width and time span, so a
 * moment lies at the same x in each. The drawing helpers share the state of the cairo context:
 * each sets the colour it needs, and dashes are switched off after use because they would
 * otherwise carry over to the next stroke.
 */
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

// Pixels for PNG, points for SVG and PDF; the layout is the same for the three.
constexpr int kWidth = 1300, kHeight = 900;
constexpr double kLeft = 95, kRight = 350, kTop = 80; // margins around the panels
// Heights have to fit the page together with the margins: the decay panel runs from 80 + 260 + 80
// = 420 to 840, and its axis label sits at 874 of 900. The panels are 1300 - 95 - 350 = 855 wide.
constexpr double kWaveHeight = 260, kGap = 80, kDecayHeight = 420;
// Also the divisor that places the curves in drawDecay, so it must stay negative.
constexpr double kFloorDb = -80;      // of the decay panel
constexpr double kWaveRangeDb = 90;   // of the response panel in dB, below its top
constexpr double kHiddenTailDb = -20; // late peak re the loudest sample that asks for dB
constexpr const char* kFont = "DejaVu Sans";
constexpr const char* kDash = "\u2013"; // an unmeasurable figure

struct Colour {
    double r, g, b;
};
// Distinct for the common colour-vision deficiencies (Okabe and Ito's set, with olive from
// Tol's): neighbouring bands also differ in lightness, and every other one is dashed.
constexpr Colour kBandColours[] = {{0.835, 0.369, 0.000}, {0.902, 0.624, 0.000}, {0.000, 0.620, 0.451},
                                   {0.337, 0.706, 0.914}, {0.000, 0.447, 0.698}, {0.800, 0.475, 0.655},
                                   {0.600, 0.600, 0.200}};
constexpr Colour kBroadband = {0, 0, 0};
constexpr Colour kLeftChannel = {0.000, 0.447, 0.698}, kRightChannel = {0.902, 0.624, 0.000};
constexpr Colour kInk = {0.2, 0.2, 0.2}, kGrid = {0.85, 0.85, 0.85}, kSplit = {0.45, 0.45, 0.45};

// Top left corner and size; y grows downwards, as in cairo.
struct Panel {
    double x, y, w, h;
};

void setColour(cairo_t* cr, Colour c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

enum class Align { Left, Centre, Right };

// y is the baseline, and x the left end, centre or right end of the text according to align. The
// size has to be set before measuring, since the extents follow the current font size.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, Align align = Align::Left)
{
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    double dx = align == Align::Left ? 0 : align == Align::Centre ? ext.x_advance / 2 : ext.x_advance;
    cairo_move_to(cr, x - dx, y);
    cairo_show_text(cr, s.c_str());
}

// Upwards, centred on (x, y): the label of a vertical axis.
void verticalText(cairo_t* cr, double x, double y, const std::string& s, double size)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // With y growing downwards, a negative angle turns counter-clockwise, so the text reads from
    // bottom to top. The save and restore around it keep the turned axes from later drawing.
    cairo_rotate(cr, -std::numbers::pi / 2);
    text(cr, 0, 0, s, size, Align::Centre);
    cairo_restore(cr);
}

// The pattern must take exactly one double. Only a minus in first place is replaced, which
// suffices for labels that begin with their number.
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

// Frame, time grid, tick labels and the time axis' label; seconds spans the x axis.
void drawFrame(cairo_t* cr, const Panel& p, double seconds)
{
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_fill(cr);
    // Keeps the number of ticks readable: 3.5 s gives 8 ticks 0.5 s apart, 60 s gives 13 ticks 5 s
    // apart.
    double step = seconds <= 1 ? 0.1 : seconds <= 3 ? 0.25 : seconds <= 8 ? 0.5 : seconds <= 20 ? 2 : 5;
    cairo_set_line_width(cr, 1);
    // The tolerance saves the last tick from rounding: three steps of 0.1 add up to slightly more
    // than 0.3 and would miss the end of a 0.3 s axis.
    for (double t = 0; t <= seconds + 1e-9; t += step) {
        double x = p.x + p.w * t / seconds;
        setColour(cr, kGrid);
        line(cr, x, p.y, x, p.y + p.h);
        setColour(cr, kInk);
        text(cr, x, p.y + p.h + 16, format(step < 1 ? "%.2f" : "%.0f", t), 11, Align::Centre);
    }
    text(cr, p.x + p.w / 2, p.y + p.h + 34, "time (s)", 12, Align::Centre);
    // The outline comes last, so it covers the grid lines that run along the edges.
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_stroke(cr);
}

// Horizontal grid lines with labels at the given values, `top` and `bottom` at the edges.
void drawLevels(cairo_t* cr, const Panel& p, double top, double bottom, double step, const char* pattern)
{
    // step must be positive and top above bottom. The tolerance keeps the lowest line when
    // repeated subtraction drifts a little below it.
    for (double v = top; v >= bottom - 1e-9; v -= step) {
        double y = p.y + p.h * (top - v) / (top - bottom);
        setColour(cr, kGrid);
        line(cr, p.x, y, p.x + p.w, y);
        setColour(cr, kInk);
        // Adding 0.0 turns a negative zero into 0. A peak of 0.9 makes drawWavePanel's top a ceil
        // of -0.09, which is -0 and would be labelled with a minus.
        text(cr, p.x - 8, y + 4, format(pattern, v + 0.0), 11, Align::Right);
    }
}

// The early/late boundary, dashed, named where the panel's curves leave room: above the
// response, at the foot of the decay curves.
void drawSplit(cairo_t* cr, const Panel& p, double seconds, bool labelAbove)
{
    // In a 4 s response the boundary lies 855 * 0.08 / 4 = 17 units from the left edge.
    double x = p.x + p.w * kEarlyLateSplit / seconds;
    setColour(cr, kSplit);
    double dash[] = {4, 3};
    cairo_set_dash(cr, dash, 2, 0);
    line(cr, x, p.y, x, p.y + p.h);
    cairo_set_dash(cr, nullptr, 0, 0);
    const std::string label = format("%.0f ms: early | late", kEarlyLateSplit * 1000);
    const double y = labelAbove ? p.y - 5 : p.y + p.h - 6;
    // Inside the panel the label would run into the grid, so a nearly opaque patch in the panel's
    // colour goes beneath it. The curves are drawn later and pass over both.
    if (!labelAbove) {
        cairo_text_extents_t ext;
        cairo_set_font_size(cr, 11);
        cairo_text_extents(cr, label.c_str(), &ext);
        cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 0.85);
        cairo_rectangle(cr, x + 2, y - 11, ext.x_advance + 4, 15);
        cairo_fill(cr);
        setColour(cr, kSplit);
    }
    text(cr, x + 4, y, label, 11);
}

// Per pixel column the sample range, so every peak shows however long the response is.
template <typename Map> void drawColumns(cairo_t* cr, const Panel& p, const std::vector<float>& x, Colour c, Map yOf)
{
    setColour(cr, c, 0.7);
    cairo_set_line_width(cr, 1);
    for (int col = 0; col < int(p.w); ++col) {
        // Integer division lets each column begin where the one before ended, so no sample is
        // skipped: 176400 samples over 855 columns give 0 to 205, then 206 to 411.
        std::size_t a = x.size() * std::size_t(col) / std::size_t(p.w),
                    b = x.size() * std::size_t(col + 1) / std::size_t(p.w);
        // With fewer samples than columns some ranges are empty, and minmax_element would return
        // an end iterator that must not be read.
        if (b <= a)
            continue;
        auto [lo, hi] = std::minmax_element(x.begin() + std::ptrdiff_t(a), x.begin() + std::ptrdiff_t(b));
        auto [y0, y1] = yOf(*lo, *hi);
        // The half in x centres the line on a pixel. The halves in y lengthen it by one pixel in
        // all, so a column whose samples are equal still shows; this relies on yOf returning the
        // lower end on the page first.
        cairo_move_to(cr, p.x + col + 0.5, y0 + 0.5);
        cairo_line_to(cr, p.x + col + 0.5, y1 - 0.5);
    }
    cairo_stroke(cr);
}

void drawDecay(cairo_t* cr, const Panel& p, const std::vector<double>& edcDb, Colour c, double width, bool dashed)
{
    if (edcDb.empty())
        return;
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    double dash[] = {7, 4};
    // A count of 0 means a solid line, whatever the array holds.
    cairo_set_dash(cr, dash, dashed ? 2 : 0, 0);
    bool drawing = false;
    for (int col = 0; col <= int(p.w); ++col) {
        // The loop includes the right edge, where the index would equal the size; the min holds it
        // at the last sample.
        std::size_t i = std::min(edcDb.size() - 1, edcDb.size() * std::size_t(col) / std::size_t(p.w));
        double db = edcDb[i];
        // Written as a negation so that NaN stops the curve too, as does the minus infinity of an
        // energy that has run out. The curve cannot rise again, so nothing visible is lost by
        // stopping.
        if (!(db > kFloorDb))
            break;
        // Both values are negative or zero: -40 dB gives 0.5, half way down the panel.
        double y = p.y + p.h * (db / kFloorDb);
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

// The response in full-scale units, or in dB re full scale from its loudest sample down.
void drawWavePanel(cairo_t* cr, const Panel& p, const Stereo& ir, double seconds, WaveScale scale)
{
    // Starting above 0 keeps a silent response from dividing by 0 in the linear scale and from
    // taking the logarithm of 0 in the other.
    float peak = 1e-9f;
    for (const auto& c : ir.channels)
        for (float v : c)
            peak = std::max(peak, std::fabs(v));
    drawFrame(cr, p, seconds);
    setColour(cr, kInk);
    if (scale == WaveScale::Linear) {
        // A step of one peak gives three lines: peak, 0 and -peak.
        drawLevels(cr, p, peak, -peak, peak, "%+.3f");
        verticalText(cr, p.x - 70, p.y + p.h / 2, "amplitude (full scale = 1)", 12);
        // k is the height of one amplitude unit, chosen so the peak just touches the edge: a peak
        // of 0.5 in a panel 260 high gives k = 260.
        const double mid = p.y + p.h / 2, k = p.h / 2 / peak;
        auto yOf = [&](float lo, float hi) { return std::pair{mid - lo * k, mid - hi * k}; };
        drawColumns(cr, p, ir.channels[0], kLeftChannel, yOf);
        drawColumns(cr, p, ir.channels[1], kRightChannel, yOf);
    } else {
        // Rounds the peak's level up to a multiple of 10 dB, so the grid falls on round numbers: a
        // peak of 0.05 is -26 dB, the top becomes -20 and the bottom -110.
        const double top = 10 * std::ceil(2 * std::log10(peak)), bottom = top - kWaveRangeDb;
        drawLevels(cr, p, top, bottom, 10, "%.0f");
        verticalText(cr, p.x - 70, p.y + p.h / 2, "level (dB re full scale)", 12);
        // Decibels have no sign, so a column is a bar from the panel's foot up to its larger
        // magnitude. Levels under the range, and silence, are held at the foot.
        auto yOf = [&](float lo, float hi) {
            double m = std::max(std::fabs(lo), std::fabs(hi));
            double db = m > 0 ? std::max(bottom, 20 * std::log10(m)) : bottom;
            return std::pair{p.y + p.h, p.y + p.h * (top - db) / (top - bottom)};
        };
        drawColumns(cr, p, ir.channels[0], kLeftChannel, yOf);
        drawColumns(cr, p, ir.channels[1], kRightChannel, yOf);
    }
    drawSplit(cr, p, seconds, true);
    const double x = p.x + p.w + 20;
    setColour(cr, kLeftChannel);
    text(cr, x, p.y + 20, "left", 13);
    setColour(cr, kRightChannel);
    text(cr, x, p.y + 40, "right", 13);
    setColour(cr, kInk);
    text(cr, x, p.y + 70, "impulse response", 13);
}

void drawDecayPanel(cairo_t* cr, const Panel& p, const ImpulseAnalysis& analysis, double seconds)
{
    drawFrame(cr, p, seconds);
    drawLevels(cr, p, 0, kFloorDb, 10, "%.0f");
    setColour(cr, kInk);
    verticalText(cr, p.x - 70, p.y + p.h / 2, "energy decay (dB re total)", 12);
    text(cr, p.x + p.w, p.y - 10, "energy decay per band (Schroeder integral)", 13, Align::Right);
    drawSplit(cr, p, seconds, false);
    // The legend is the table: band, T30, early and late energy.
    const double x = p.x + p.w + 20, swatch = 26;
    // Right edges of the figure columns. The last one comes to 970 + 26 + 150 + 65 + 65 = 1276,
    // which must stay inside the page width of 1300.
    const double cT30 = x + swatch + 150, cEarly = cT30 + 65, cLate = cEarly + 65;
    setColour(cr, kInk);
    text(cr, x + swatch + 6, p.y + 12, "band", 12);
    text(cr, cT30, p.y + 12, "T30 s", 12, Align::Right);
    text(cr, cEarly, p.y + 12, "early dB", 12, Align::Right);
    text(cr, cLate, p.y + 12, "late dB", 12, Align::Right);
    for (std::size_t i = 0; i < analysis.bands.size(); ++i) {
        const BandDecay& b = analysis.bands[i];
        // Broadband is known by its centre of 0, not by its place in the list. The line style
        // chosen here serves both the curve and its swatch, so the legend matches.
        const bool broad = b.centreHz == 0, dashed = !broad && i % 2 == 1;
        const Colour c = broad ? kBroadband : kBandColours[i % std::size(kBandColours)];
        drawDecay(cr, p, b.edcDb, c, broad ? 2.5 : 1.8, dashed);
        const double y = p.y + 36 + 22 * double(i);
        setColour(cr, c);
        cairo_set_line_width(cr, broad ? 2.5 : 1.8);
        double dash[] = {7, 4};
        cairo_set_dash(cr, dash, dashed ? 2 : 0, 0);
        line(cr, x, y - 4, x + swatch, y - 4);
        cairo_set_dash(cr, nullptr, 0, 0);
        text(cr, x + swatch + 6, y, bandName(b), 13);
        text(cr, cT30, y, std::isnan(b.t30) ? kDash : format("%.2f", b.t30), 13, Align::Right);
        text(cr, cEarly, y, format("%.1f", b.earlyDb), 13, Align::Right);
        text(cr, cLate, y, format("%.1f", b.lateDb), 13, Align::Right);
    }
    setColour(cr, kInk);
    // The notes follow the last row, so they move with the number of bands: eight rows put them
    // 226 below the panel's top.
    const double y = p.y + 36 + 22 * double(analysis.bands.size()) + 14;
    text(cr, x, y, format("early: before %.0f ms, late: after;", kEarlyLateSplit * 1000), 11);
    text(cr, x, y + 15, "dB re the energy of a unit impulse", 11);
    text(cr, x, y + 30, std::string(kDash) + ": the decay cannot be measured", 11);
}

void draw(cairo_t* cr, const Stereo& ir, const ImpulseAnalysis& analysis, WaveScale scale, const PlotText& words)
{
    // Painted first because a fresh surface is not white: the image starts black, the vector pages
    // transparent.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // The lower limit keeps the time axis from dividing by 0 when the response is empty.
    const double seconds = std::max(1e-3, double(ir.channels[0].size()) / analysis.sampleRate);
    const double plotWidth = kWidth - kLeft - kRight;
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, kLeft, 30, words.title, 18);
    setColour(cr, kInk);
    text(cr, kLeft, 52, words.subtitle, 13);
    drawWavePanel(cr, {kLeft, kTop, plotWidth, kWaveHeight}, ir, seconds, scale);
    drawDecayPanel(cr, {kLeft, kTop + kWaveHeight + kGap, plotWidth, kDecayHeight}, analysis, seconds);
}

} // namespace

PlotFormat plotFormatFor(const std::string& path)
{
    // Takes the last extension with its dot, so "hall.v2.PNG" is accepted as .png, while a file
    // named just ".png" has none and is refused.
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

// Compares the loudest sample from 80 ms on with the loudest of all. With a peak of 0.5, a late
// peak of 0.04 asks for decibels and one of 0.06 stays linear. Silence stays linear; a response
// that ends before the split gives decibels.
WaveScale readableScale(const Stereo& ir, int sampleRate)
{
    const std::size_t split = std::size_t(kEarlyLateSplit * sampleRate);
    float peak = 0, latePeak = 0;
    for (const auto& c : ir.channels)
        for (std::size_t i = 0; i < c.size(); ++i) {
            peak = std::max(peak, std::fabs(c[i]));
            if (i >= split)
                latePeak = std::max(latePeak, std::fabs(c[i]));
        }
    return latePeak < peak * std::pow(10.0, kHiddenTailDb / 20) ? WaveScale::Decibel : WaveScale::Linear;
}

void drawIrPlot(OutputFile& out, PlotFormat format, const Stereo& ir, const ImpulseAnalysis& analysis, WaveScale scale,
                const PlotText& text)
{
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    // The PNG is drawn in memory and written at the end, while SVG and PDF pass their output
    // through writeToOutput as cairo produces it. out therefore has to outlive the surface.
    Surface surface(format == PlotFormat::Png ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)
                        : format == PlotFormat::Svg
                        ? cairo_svg_surface_create_for_stream(writeToOutput, &out, kWidth, kHeight)
                        : cairo_pdf_surface_create_for_stream(writeToOutput, &out, kWidth, kHeight),
                    cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
    draw(context.get(), ir, analysis, scale, text);
    // Gives up the context's hold on the surface before the surface is finished.
    context.reset();
    cairo_status_t status;
    if (format == PlotFormat::Png) {
        cairo_surface_flush(surface.get());
        status = cairo_surface_write_to_png_stream(surface.get(), writeToOutput, &out);
    } else {
        // The rest of an SVG or PDF is written only by finishing it, so the status is read
        // afterwards; before that it could miss a failed write.
        cairo_surface_finish(surface.get());
        status = cairo_surface_status(surface.get());
    }
    // cairo's static data may be reset only when no cairo object is left, so the surface goes
    // first.
    surface.reset();
    // The tool draws once: give back cairo's and fontconfig's caches, so leak checkers
    // see none (fontconfig initialises itself again if anything draws later).
    cairo_debug_reset_static_data();
    // Follows cairo's reset, since cairo's cached fonts hold on to fontconfig objects.
    FcFini();
    // Thrown after the cleanup, so a failed write releases everything too, and runIr does not
    // reach its commit.
    if (status != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot write '" + out.target() + "'");
}

} // namespace qoreverb
