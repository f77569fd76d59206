#include "IrPlot.h"

#include "CairoOutput.h"
#include "ToolError.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace qoreverb {

namespace {

constexpr int kWidth = 1200, kHeight = 860;
constexpr double kLeft = 80, kRight = 250, kTop = 50;  // margins around the panels
constexpr double kWaveHeight = 260, kGap = 70, kDecayHeight = 420;
constexpr double kFloorDb = -80;
constexpr const char* kFont = "DejaVu Sans";

struct Colour {
    double r, g, b;
};
constexpr Colour kBandColours[] = {{0.55, 0.10, 0.10}, {0.85, 0.35, 0.05}, {0.80, 0.65, 0.00}, {0.20, 0.60, 0.20},
                                   {0.05, 0.55, 0.65}, {0.15, 0.30, 0.80}, {0.55, 0.25, 0.75}};
constexpr Colour kBroadband = {0, 0, 0};
constexpr Colour kLeftChannel = {0.10, 0.35, 0.75}, kRightChannel = {0.90, 0.45, 0.10};

struct Panel {
    double x, y, w, h;
};

void setColour(cairo_t* cr, Colour c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool alignRight = false) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_move_to(cr, alignRight ? x - ext.x_advance : x, y);
    cairo_show_text(cr, s.c_str());
}

std::string format(const char* pattern, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, v);
    return buf;
}

// Frame, time grid and labels; seconds spans the x axis.
void drawFrame(cairo_t* cr, const Panel& p, double seconds) {
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_fill(cr);
    double step = seconds <= 1 ? 0.1 : seconds <= 3 ? 0.25 : seconds <= 8 ? 0.5 : seconds <= 20 ? 2 : 5;
    cairo_set_line_width(cr, 1);
    for (double t = 0; t <= seconds + 1e-9; t += step) {
        double x = p.x + p.w * t / seconds;
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, x, p.y);
        cairo_line_to(cr, x, p.y + p.h);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, x - 10, p.y + p.h + 16, format(step < 1 ? "%.2f" : "%.0f", t), 11);
    }
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_stroke(cr);
}

// Per pixel column the sample range, so every peak shows however long the response is.
void drawWave(cairo_t* cr, const Panel& p, const std::vector<float>& x, float peak, Colour c) {
    setColour(cr, c, 0.7);
    cairo_set_line_width(cr, 1);
    double mid = p.y + p.h / 2, scale = p.h / 2 / peak;
    for (int col = 0; col < int(p.w); ++col) {
        std::size_t a = x.size() * std::size_t(col) / std::size_t(p.w), b = x.size() * std::size_t(col + 1) / std::size_t(p.w);
        if (b <= a) continue;
        auto [lo, hi] = std::minmax_element(x.begin() + std::ptrdiff_t(a), x.begin() + std::ptrdiff_t(b));
        cairo_move_to(cr, p.x + col + 0.5, mid - *hi * scale - 0.5);
        cairo_line_to(cr, p.x + col + 0.5, mid - *lo * scale + 0.5);
    }
    cairo_stroke(cr);
}

void drawDecay(cairo_t* cr, const Panel& p, const std::vector<double>& edcDb, Colour c, double width) {
    if (edcDb.empty()) return;
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    bool drawing = false;
    for (int col = 0; col <= int(p.w); ++col) {
        std::size_t i = std::min(edcDb.size() - 1, edcDb.size() * std::size_t(col) / std::size_t(p.w));
        double db = edcDb[i];
        if (!(db > kFloorDb)) break;
        double y = p.y + p.h * (db / kFloorDb);
        if (drawing)
            cairo_line_to(cr, p.x + col, y);
        else
            cairo_move_to(cr, p.x + col, y);
        drawing = true;
    }
    cairo_stroke(cr);
}

std::string bandLabel(const BandDecay& b) {
    std::string name = b.centreHz == 0 ? "broadband"
                       : b.centreHz >= 1000 ? format("%.0f kHz", b.centreHz / 1000) : format("%.0f Hz", b.centreHz);
    std::string t30 = std::isnan(b.t30) ? "T30 -" : format("T30 %.2f s", b.t30);
    return name + "   " + t30;
}

}  // namespace

void drawIrPlot(OutputFile& out, const Stereo& ir, const ImpulseAnalysis& analysis, const std::string& title) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    const std::size_t frames = ir.channels[0].size();
    const double seconds = std::max(1e-3, double(frames) / analysis.sampleRate);
    const double plotWidth = kWidth - kLeft - kRight;
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, kLeft, 30, title, 18);

    Panel wave{kLeft, kTop, plotWidth, kWaveHeight};
    float peak = 1e-9f;
    for (const auto& c : ir.channels)
        for (float v : c) peak = std::max(peak, std::fabs(v));
    drawFrame(cr, wave, seconds);
    drawWave(cr, wave, ir.channels[0], peak, kLeftChannel);
    drawWave(cr, wave, ir.channels[1], peak, kRightChannel);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, kLeft - 8, wave.y + 12, format("%+.3f", peak), 11, true);
    text(cr, kLeft - 8, wave.y + wave.h, format("%+.3f", -peak), 11, true);
    setColour(cr, kLeftChannel);
    text(cr, wave.x + wave.w + 20, wave.y + 20, "left", 13);
    setColour(cr, kRightChannel);
    text(cr, wave.x + wave.w + 20, wave.y + 40, "right", 13);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, wave.x + wave.w + 20, wave.y + 70, "impulse response", 13);

    Panel decay{kLeft, kTop + kWaveHeight + kGap, plotWidth, kDecayHeight};
    drawFrame(cr, decay, seconds);
    for (double db = 0; db >= kFloorDb; db -= 10) {
        double y = decay.y + decay.h * (db / kFloorDb);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, decay.x, y);
        cairo_line_to(cr, decay.x + decay.w, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, kLeft - 8, y + 4, format("%.0f dB", db), 11, true);
    }
    text(cr, decay.x + decay.w / 2 - 60, decay.y + decay.h + 36, "time (s)", 12);
    text(cr, decay.x, decay.y - 10, "energy decay (Schroeder integral)", 13);
    for (std::size_t i = 0; i < analysis.bands.size(); ++i) {
        const BandDecay& b = analysis.bands[i];
        bool broad = b.centreHz == 0;
        Colour c = broad ? kBroadband : kBandColours[i % std::size(kBandColours)];
        drawDecay(cr, decay, b.edcDb, c, broad ? 2.5 : 1.5);
        setColour(cr, c);
        text(cr, decay.x + decay.w + 20, decay.y + 20 + 22 * double(i), bandLabel(b), 13);
    }

    cairo_surface_flush(surface.get());
    cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), writeToOutput, &out);
    context.reset();
    surface.reset();
    // The tool draws once: give back cairo's and fontconfig's caches, so leak checkers
    // see none (fontconfig initialises itself again if anything draws later).
    cairo_debug_reset_static_data();
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS) throw ToolError("cannot write '" + out.target() + "'");
}

}  // namespace qoreverb
