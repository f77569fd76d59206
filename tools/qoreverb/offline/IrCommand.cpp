// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "OfflineCommands.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "ImpulseAnalysis.h"
#include "IrPlot.h"
#include "OutputFile.h"
#include "PluginHost.h"
#include "ProgramChoice.h"
#include "ProgressBar.h"
#include "Renderer.h"
#include "SoundFile.h"
#include "ToolError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace qoreverb {

namespace {

// Measures how a plug-in answers a single unit impulse and reports it as a plot, a printed table
// and, if asked, a CSV file. runIr drives the rest: it checks the options first, so a mistyped one
// costs no render, then renders, at growing lengths if need be, until the end of the response is
// quiet. The dry sample, where it can be told apart, is cleared in that same Stereo buffer before
// the analysis, so the table, the CSV and the plot all describe the same signal.
constexpr const char* kDetails =
    "Renders the plug-in's response to a unit impulse and measures it per octave band\n"
    "(125 Hz to 8 kHz) and broadband: the reverberation time from the T20 and T30 fits of\n"
    "the Schroeder decay curve, and the energy before and after 80 ms (C80 = early - late).\n"
    "A plug-in that mixes its dry signal in is measured on its wet part.\n"
    "  --plot FILE       the left and right impulse responses and the decay curves per\n"
    "                    band, as PNG, SVG or PDF by the name's extension\n"
    "  --scale S         the response in linear or db (default: db when its tail falls more\n"
    "                    than 30 dB within the plot, else linear); the time axis ends\n"
    "                    soon after every decay curve has reached -80 dB\n"
    "  --program N|NAME  factory program 1..24 or its name (other plug-ins: their program N)\n"
    "  --set F=V         a program field in its unit or by name, e.g. decayTime=2.5s\n"
    "                    ('qoreverb fields')\n"
    "  --param P=V       a host parameter by index or name, 0..1 ('qoreverb params')\n"
    "  --csv FILE        the table as comma-separated values\n"
    "  --sr RATE         sample rate (default 44100)\n"
    "  --seconds S       length rendered (default: until the response has died away)\n"
    "  --block B         frames per processing call (default 512)\n"
    "  --force, -f       replace existing plot and csv files\n"
    "  --plugin PATH     another plug-in .so (default: Qo Reverb, as 'qoreverb --help' says)\n";

const std::vector<OptionSpec> kOptions = {{"--program", true}, {"--set", true, true}, {"--param", true, true},
                                          {"--sr", true},      {"--seconds", true},   {"--plot", true},
                                          {"--csv", true},     {"--block", true},     {"--plugin", true},
                                          {"--scale", true},   kForceOption};

constexpr int kDefaultRate = 44100;
constexpr int kDefaultBlock = 512;
// The first length tried when the program has no record, and so no decay time to derive one from;
// runIr may still double it.
constexpr double kOtherPluginSeconds = 4.0;
// Without --seconds, a render whose last window is not this far below its loudest one is
// too short for the slowest band's fit; it is rendered again at twice the length.
constexpr double kQuietWindow = 0.1; // seconds
constexpr double kQuietBelowPeakDb = 80;
// Doubling stops here even if the tail is still loud: from 4 s the attempts run 8, 16, 32 and then
// 60 s, not 64.
constexpr double kMaxAutoSeconds = 60;

// The response to a unit impulse, frames long.
Stereo renderImpulse(PluginHost& plugin, std::size_t frames, int block, ProgressBar& progress)
{
    constexpr std::size_t kPiece = 4096;
    Renderer renderer(plugin, 1, block, 0.0f);
    std::vector<float> impulse(kPiece, 0.0f), stereo(2 * kPiece);
    impulse[0] = 1.0f;
    Stereo ir;
    for (auto& c : ir.channels)
        c.resize(frames);
    for (std::size_t pos = 0; pos < frames; pos += kPiece) {
        std::size_t n = std::min(kPiece, frames - pos);
        // The impulse buffer goes in with the first piece alone; passing it again would start a
        // new response every 4096 frames.
        renderer.process(pos == 0 ? impulse.data() : nullptr, n, stereo.data());
        for (std::size_t i = 0; i < n; ++i) {
            // The renderer's output is interleaved, frame i at 2i and 2i + 1, while Stereo keeps a
            // vector per channel.
            ir.channels[0][pos + i] = stereo[2 * i];
            ir.channels[1][pos + i] = stereo[2 * i + 1];
        }
        progress.update(double(pos + n) / double(frames));
    }
    return ir;
}

// A plug-in that mixes its dry signal in answers the impulse at once: the first sample is
// the response's loudest and the millisecond after it is quiet. That sample is the dry
// path; it is taken out, and its level answered, so the decay is measured on the wet part.
// Where the response is loud from the first sample on, the two cannot be told apart.
struct DryPath {
    // separable and levelDb mean something only once found is true.
    bool found = false, separable = true;
    double levelDb = 0;
};

// Changes ir in place. First and peak are taken over both channels together, so a dry signal
// present in just one of them is still found.
DryPath removeDryPath(Stereo& ir, int rate)
{
    constexpr double kQuietAfterDb = -20;
    float peak = 0, first = 0;
    for (const auto& c : ir.channels) {
        for (float v : c)
            peak = std::max(peak, std::fabs(v));
        if (!c.empty())
            first = std::max(first, std::fabs(c[0]));
    }
    DryPath dry;
    // Equality counts as loudest. A silent or empty response also leaves here, which keeps the
    // logarithm below away from zero.
    if (first <= 0 || first < peak)
        return dry;
    // Sample 0 plus one millisecond: at 44100 Hz the integer division gives 44, so span is 45 and
    // samples 1 to 44 are summed.
    const std::size_t span = std::min(ir.channels[0].size(), std::size_t(rate / 1000) + 1);
    double energy = 0;
    for (const auto& c : ir.channels)
        for (std::size_t i = 1; i < span; ++i)
            energy += double(c[i]) * c[i];
    // The RMS over both channels, hence the factor 2. The inner max keeps the divisor above zero
    // for a response of one frame.
    const double after = std::sqrt(energy / double(2 * std::max<std::size_t>(span - 1, 1)));
    dry.found = true;
    dry.levelDb = 20 * std::log10(first);
    // -20 dB is a factor of 0.1 in amplitude: with a first sample of 0.5, the millisecond after it
    // must stay below 0.05 RMS.
    dry.separable = after < first * std::pow(10.0, kQuietAfterDb / 20);
    if (dry.separable)
        for (auto& c : ir.channels)
            c[0] = 0;
    return dry;
}

// Compares the last whole window with the loudest one. A response that is silent throughout counts
// as quiet (0 <= 0), so it ends runIr's loop instead of being doubled up to the limit.
bool endsQuiet(const Stereo& ir, int rate)
{
    std::size_t window = std::size_t(kQuietWindow * rate), frames = ir.channels[0].size();
    double loudest = 0, last = 0;
    // Windows lie end to end, and a remainder shorter than one is left out, so last is always the
    // energy of a full window.
    for (std::size_t start = 0; start + window <= frames; start += window) {
        double e = 0;
        for (const auto& c : ir.channels)
            for (std::size_t i = start; i < start + window; ++i)
                e += double(c[i]) * c[i];
        loudest = std::max(loudest, e);
        last = e;
    }
    // These are energies, so the exponent divides by 10, not 20: 80 dB is a ratio of 1e-8.
    return last <= loudest * std::pow(10.0, -kQuietBelowPeakDb / 10);
}

std::string bandName(double hz)
{
    char buf[32];
    if (hz == 0)
        return "broadband";
    std::snprintf(buf, sizeof buf, hz >= 1000 ? "%.0f kHz" : "%.0f Hz", hz >= 1000 ? hz / 1000 : hz);
    return buf;
}

// A NaN from a fit that could not be made becomes a dash instead of the text "nan"; the CSV asks
// for a plain ASCII one.
std::string figure(double v, const char* pattern, const char* unmeasurable = "\u2013")
{
    if (std::isnan(v))
        return unmeasurable;
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, v);
    return buf;
}

// Right-aligned in `width` columns of a terminal (the dash takes three bytes and one column).
std::string column(const std::string& s, int width)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one per
    // character. The %7s of printf counts bytes and would pad the dash two columns short.
    int shown =
        int(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return std::string(std::size_t(std::max(0, width - shown)), ' ') + s;
}

void printTable(const ImpulseAnalysis& a)
{
    std::printf("%-10s %7s %7s %9s %9s %8s\n", "band", "T20 s", "T30 s", "early dB", "late dB", "C80 dB");
    // C80 is a plain subtraction because both energies are in dB: early -20 and late -25 give 5
    // dB.
    for (const BandDecay& b : a.bands)
        std::printf("%-10s %s %s %9.1f %9.1f %8.1f\n", bandName(b.centreHz).c_str(),
                    column(figure(b.t20, "%.2f"), 7).c_str(), column(figure(b.t30, "%.2f"), 7).c_str(), b.earlyDb,
                    b.lateDb, b.earlyDb - b.lateDb);
}

void writeCsv(OutputFile& out, const ImpulseAnalysis& a)
{
    // The stream gets a duplicate descriptor, since fclose closes the one it holds and out still
    // needs its own for the commit.
    std::unique_ptr<FILE, decltype(&std::fclose)> f(fdopen(dup(out.descriptor()), "w"), &std::fclose);
    if (!f)
        throw ToolError("cannot write '" + out.target() + "'");
    std::fprintf(f.get(), "band_hz,t20_s,t30_s,early_db,late_db,c80_db\n");
    for (const BandDecay& b : a.bands)
        std::fprintf(f.get(), "%s,%s,%s,%.3f,%.3f,%.3f\n",
                     b.centreHz == 0 ? "broadband" : figure(b.centreHz, "%.0f").c_str(),
                     figure(b.t20, "%.4f", "-").c_str(), figure(b.t30, "%.4f", "-").c_str(), b.earlyDb, b.lateDb,
                     b.earlyDb - b.lateDb);
    // Buffered rows may reach the file only now, so a write error can first show here. release()
    // comes first so that the unique_ptr does not close the stream a second time.
    if (std::fclose(f.release()) != 0)
        throw ToolError("cannot write '" + out.target() + "'");
}

} // namespace

int runIr(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, kOptions, "ir");
    if (parsed.help)
        return printHelp("ir", kDetails);
    if (!parsed.positional.empty())
        throw ToolError("ir takes no file arguments; name the plot with --plot");
    if (!parsed.has("--plot"))
        throw ToolError("ir needs --plot FILE.png");
    int rate = parseInt(parsed.value("--sr", std::to_string(kDefaultRate)), "--sr", kLowestRate, kHighestRate);
    int block = parseInt(parsed.value("--block", std::to_string(kDefaultBlock)), "--block", 1, 1 << 16);
    // 0 stands for "not given"; it cannot clash with a real value, as the lower bound is 0.1.
    double secondsOption = parsed.has("--seconds") ? parseDouble(parsed.value("--seconds"), "--seconds", 0.1, 120) : 0;

    const PlotFormat format = plotFormatFor(parsed.value("--plot"));
    std::optional<WaveScale> scaleOption;
    if (parsed.has("--scale")) {
        const std::string scale = parsed.value("--scale");
        if (scale != "linear" && scale != "db")
            throw ToolError("--scale takes linear or db, not '" + scale + "'");
        scaleOption = scale == "db" ? WaveScale::Decibel : WaveScale::Linear;
    }
    const bool force = parsed.has("--force");
    OutputFile plot(parsed.value("--plot"), force);
    std::unique_ptr<OutputFile> csv;
    if (parsed.has("--csv"))
        csv = std::make_unique<OutputFile>(parsed.value("--csv"), force);
    PluginHost plugin(parsed.value("--plugin", defaultPluginPath()));
    ProgramChoice choice = chooseProgram(plugin, programOptions(parsed));
    // The record's decayTime is in tenths of a second: 25 means 2.5 s and gives 1.5 * 2.5 + 0.5 =
    // 4.25 s, while 3 gives 0.95 and is raised to 1 s.
    double seconds = secondsOption > 0 ? secondsOption
        : choice.record                ? std::max(1.0, 1.5 * choice.record->decayTime / 10.0 + 0.5)
                                       : kOtherPluginSeconds;
    Stereo ir;
    std::size_t frames = 0;
    while (true) {
        frames = std::size_t(std::lround(seconds * rate));
        plugin.start(rate, block); // resuming clears the previous attempt's tail
        ProgressBar progress("rendering");
        ir = renderImpulse(plugin, frames, block, progress);
        progress.finish();
        plugin.stop();
        // A length from --seconds is rendered once and kept, however loud its end. Otherwise each
        // retry starts again from the impulse, and ir is replaced as a whole.
        if (secondsOption > 0 || seconds >= kMaxAutoSeconds || endsQuiet(ir, rate))
            break;
        seconds = std::min(kMaxAutoSeconds, 2 * seconds);
    }

    PlotText text;
    for (const std::string& o : choice.overrides)
        text.subtitle += (text.subtitle.empty() ? "settings: " : ", ") + o;
    // Has to come before the analysis: the decay curves are relative to the total energy, so a dry
    // sample left in would push the wet decay down and add to the early energy.
    const DryPath dry = removeDryPath(ir, rate);
    if (dry.found) {
        char note[160];
        // Rounding first and then adding 0.0 turns a negative zero into a plain one: -0.04 dB
        // prints as 0.0, not -0.0.
        std::snprintf(note, sizeof note,
                      dry.separable ? "dry path (%.1f dB at 0 ms) taken out; the decay is the wet part's"
                                    : "the response starts at %.1f dB at 0 ms; a dry path in it cannot be told apart",
                      std::round(dry.levelDb * 10) / 10 + 0.0);
        std::fprintf(stderr, "note: %s passes its dry signal: %s\n", plugin.displayName().c_str(), note);
        text.subtitle += (text.subtitle.empty() ? "" : "; ") + std::string(note);
    }
    ImpulseAnalysis analysis = analyseImpulse(ir.channels[0].data(), ir.channels[1].data(), frames, rate);
    char title[200];
    std::snprintf(title, sizeof title, "%s at %d Hz, %.2f s rendered", choice.name.c_str(), rate, seconds);
    text.title = title;
    std::printf("%s%s%s\n", title, text.subtitle.empty() ? "" : "; ", text.subtitle.c_str());
    printTable(analysis);
    // Linear only fills the field for now: readableScale needs the plotted length, which is
    // settled here, and an explicit --scale overrides its choice.
    PlotView view{WaveScale::Linear, plottedSeconds(analysis, frames)};
    view.scale = scaleOption.value_or(readableScale(analysis, view.seconds));
    // Both outputs appear together or not at all.
    drawIrPlot(plot, format, ir, analysis, view, text);
    if (csv)
        writeCsv(*csv, analysis);
    // drawIrPlot and writeCsv throw when they fail, which skips this commit and the CSV's below.
    plot.commit();
    std::printf("plot: %s (%s scale, 0 to %g s)\n", plot.target().c_str(),
                view.scale == WaveScale::Decibel ? "dB" : "linear", view.seconds);
    if (csv) {
        csv->commit();
        std::printf("csv: %s\n", csv->target().c_str());
    }
    return 0;
}

} // namespace qoreverb
