// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "OfflineCommands.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "ConsoleStreams.h"
#include "OutputFile.h"
#include "OutputFormat.h"
#include "PluginHost.h"
#include "ProgramChoice.h"
#include "ProgressBar.h"
#include "Renderer.h"
#include "SoundFile.h"
#include "TailEnd.h"
#include "ToolError.h"
#include "program/RecordFieldInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qoreverb {

namespace {

// The figures in this text are typed by hand: 512 repeats kDefaultBlock, "4 x the decay time + 2
// s" repeats kDecayTimesInTail and kTailMarginSeconds, and 30 s repeats kOtherPluginTailSeconds.
// Change them together.
constexpr const char* kDetails =
    "Runs IN (any format libsndfile reads, mono or stereo; - for standard input) through the\n"
    "plug-in at the file's own rate, adds the reverb tail and writes a stereo OUT (- for\n"
    "standard output) in the type OUT's extension names (.wav .flac .ogg .opus .mp3 .aiff .caf\n"
    ".w64 .rf64 .au, as far as this libsndfile writes them), or without an extension in IN's.\n"
    "It streams, so memory stays the same for a file of any length; an IN cut short is\n"
    "rendered as far as it decodes, with a warning. OUT appears whole or not at all.\n"
    "  --program N|NAME  factory program 1..24 or its name (other plug-ins: their program N)\n"
    "  --set F=V         a program field in its unit, written or not, or by name, e.g.\n"
    "                    decayTime=2.5s, preDelayOffset=-5ms or roomSize=grand; 'qoreverb\n"
    "                    fields' lists them, 'qoreverb programs' gives each program so\n"
    "                    (--program 1 --set decayTime=6.0s)\n"
    "  --param P=V       a host parameter by index or name, 0..1, on any plug-in;\n"
    "                    'qoreverb params' lists them\n"
    "  --block B         frames per processing call (default 512)\n"
    "  --tail SECONDS    silence rendered after the input (default: until the output has\n"
    "                    stayed below -96 dBFS for 100 ms, counted from 0.5 s after the last\n"
    "                    sound in, for at most 4 x the decay time + 2 s, or 30 s for another\n"
    "                    plug-in)\n"
    "  --dry DB          add the dry input at this level (default: wet only)\n"
    "  --format TYPE     the file type whatever OUT's name: wav, flac, ogg, opus, mp3, aiff,\n"
    "                    caf, w64, rf64 or au\n"
    "  --bits B          16 or 24-bit integer or 32-bit float output; integer samples beyond\n"
    "                    full scale clip and are counted (default: IN's encoding, switching\n"
    "                    to 32-bit float when the result would clip and the type holds it)\n"
    "  --dither D        none or tpdf (triangular, one step): the default for 16 bits and\n"
    "                    fewer; integer samples are rounded to the nearest step either way\n"
    "  --force, -f       replace an existing OUT, or one that appears while rendering (a\n"
    "                    read-only one never is)\n"
    "  --plugin PATH     another plug-in .so (default: Qo Reverb, as 'qoreverb --help' says)\n";

const std::vector<OptionSpec> kOptions = {{"--program", true}, {"--set", true, true}, {"--param", true, true},
                                          {"--block", true},   {"--tail", true},      {"--dry", true},
                                          {"--plugin", true},  {"--bits", true},      {"--dither", true},
                                          {"--format", true},  kForceOption};

constexpr int kDefaultBlock = 512;
// Separate from --block, which goes to the plug-in and the renderer. It also sets how finely a
// clip is located: 4096 frames are about 85 ms at 48 kHz.
constexpr std::size_t kChunkFrames = 4096; // read, rendered and written at a time
// A tail that never falls quiet (a plug-in that hisses, or holds its sound) still ends: after
// a generous multiple of the decay time, or a fixed time where the decay time is unknown.
constexpr double kDecayTimesInTail = 4;
constexpr double kTailMarginSeconds = 2;
constexpr double kOtherPluginTailSeconds = 30;

// How long the tail after the input runs: a fixed length, or until it has died away (see
// TailEnd.h) but no longer than `frames`.
struct TailRule {
    // The exact length when untilQuiet is false, otherwise an upper limit.
    std::size_t frames;
    bool untilQuiet;
    std::size_t latencyFrames; // the plug-in's
};

struct PassEnd {
    std::int64_t stoppedAt; // the first frame of the piece that clipped, or -1
    // The tail frames actually written, which may be fewer than the rule allows; 0 when the pass
    // stopped early.
    std::size_t tailFrames;
};

Dither parseDither(const std::string& text)
{
    if (text == "none")
        return Dither::None;
    if (text == "tpdf")
        return Dither::Triangular;
    throw ToolError("--dither takes none or tpdf, not '" + text + "'");
}

// A fixed --tail comes first; without one the tail runs until quiet, limited by the decay time if
// the program record is known and by a constant if not.
TailRule tailRule(std::optional<double> fixedSeconds, const ProgramChoice& choice, const PluginHost& plugin, int rate)
{
    auto frames = [rate](double seconds) { return std::size_t(std::lround(seconds * rate)); };
    // A negative latency is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned count.
    const std::size_t latency = std::size_t(std::max(plugin.latency(), 0));
    if (fixedSeconds)
        return {frames(*fixedSeconds), false, latency};
    if (!choice.record)
        return {frames(kOtherPluginTailSeconds), true, latency};
    const double decay = qo::unitsFromStored(qo::fieldOf(&qo::ProgramRecord::decayTime), choice.record->decayTime);
    // A decay time of 2.5 s gives 4 x 2.5 + 2 = 12 s, or 576000 frames at 48 kHz.
    return {frames(kDecayTimesInTail * decay + kTailMarginSeconds), true, latency};
}

// One pass over the input and the tail into the writer. With `stopBeyondFullScale` it
// stops after the first piece that clipped and answers that piece's first frame.
PassEnd renderPass(SoundReader& input, Renderer& renderer, SoundWriter& writer, TailRule tail, bool stopBeyondFullScale,
                   ProgressBar& progress)
{
    const std::size_t channels = std::size_t(input.channels());
    std::vector<float> source(kChunkFrames * channels), stereo(2 * kChunkFrames);
    // Counts the longest tail allowed, so the bar may stop short of full when the sound dies away
    // earlier.
    const double total = double(input.promisedFrames().value_or(0) + std::int64_t(tail.frames));
    TailEnd quiet(writer.sampleRate(), tail.latencyFrames);
    std::int64_t done = 0;
    auto emit = [&](std::size_t n) {
        writer.write(stereo.data(), n);
        // Returns before `done` moves on, so `done` is still the first frame of the piece that
        // clipped: a clip in the third full piece answers 8192.
        if (stopBeyondFullScale && writer.clippedSamples() > 0)
            return false;
        done += std::int64_t(n);
        // Capped at 1, since an input may deliver more frames than it promised.
        if (input.promisedFrames())
            progress.update(std::min(1.0, double(done) / total));
        return true;
    };
    while (std::size_t n = input.read(source.data(), kChunkFrames)) {
        renderer.process(source.data(), n, stereo.data());
        // The detector follows the input as well, but its answer is ignored here: only the tail
        // loop may end the render.
        quiet.follow(source.data(), channels, stereo.data(), n);
        if (!emit(n))
            return {done, 0};
    }
    // Tested before the tail, so an empty input is an error and not a file of pure silence.
    if (input.framesRead() == 0)
        throw ToolError(input.shownName() + " holds no audio frames");
    std::size_t tailDone = 0;
    while (tailDone < tail.frames) {
        // The last piece is cut to what remains: a tail of 10000 frames runs as 4096, 4096 and
        // 1808. A tail of 0 skips the loop.
        std::size_t n = std::min(tail.frames - tailDone, kChunkFrames);
        renderer.process(nullptr, n, stereo.data());
        const std::optional<std::size_t> end =
            tail.untilQuiet ? quiet.follow(nullptr, channels, stereo.data(), n) : std::nullopt;
        // When the end falls inside this piece, only the frames before it are written and counted;
        // the rest of the piece is dropped.
        n = end.value_or(n);
        if (!emit(n))
            return {done, 0};
        tailDone += n;
        if (end)
            break;
    }
    // -1 marks a finished pass, because 0 is a real answer: a clip in the very first piece.
    return {-1, tailDone};
}

} // namespace

// Options are checked first, then the input is opened, as its rate and format decide the output's.
// The output is opened before the plug-in is loaded, and committed only after rendering and
// warnings are done. An exception on the way leaves it uncommitted, so its destructor removes the
// temporary file.
int runRender(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, kOptions, "render");
    if (parsed.help)
        return printHelp("render", kDetails);
    if (parsed.positional.size() != 2)
        throw ToolError("render needs IN and OUT (see 'qoreverb render --help')");
    const std::string& inPath = parsed.positional[0];
    const std::string& outPath = parsed.positional[1];
    int block = parseInt(parsed.value("--block", std::to_string(kDefaultBlock)), "--block", 1, 1 << 16);
    double dryDb = parsed.has("--dry") ? parseDouble(parsed.value("--dry"), "--dry", -120, 24) : 0;
    std::optional<double> fixedTail;
    if (parsed.has("--tail"))
        fixedTail = parseDouble(parsed.value("--tail"), "--tail", 0, 600);
    std::optional<Dither> ditherOption;
    if (parsed.has("--dither"))
        ditherOption = parseDither(parsed.value("--dither"));

    SoundReader input(inPath);
    const int rate = input.sampleRate();
    int format = formatForOutput(outPath, parsed.value("--format"), input.format(), rate);
    const bool forced = parsed.has("--bits");
    if (forced)
        format = formatWithBits(format, parsed.value("--bits"), rate);
    // Comes before the output is opened: with --force the commit would replace IN, and without it
    // the message would only say that OUT exists.
    checkDistinct(inPath, outPath);
    OutputFile out(outPath, parsed.has("--force"));
    PluginHost plugin(parsed.value("--plugin", defaultPluginPath()));
    ProgramChoice choice = chooseProgram(plugin, programOptions(parsed));

    // Needs the chosen program, whose decay time limits the tail.
    const TailRule tail = tailRule(fixedTail, choice, plugin, rate);
    if (input.channels() == 2 && plugin.inputs() == 1)
        std::fprintf(stderr, "note: stereo input mixed to mono: the plug-in reads one input\n");
    // Presence is tested rather than the value, because 0 dB is a gain of 1 and not silence. -6 dB
    // gives about 0.5.
    const float dryGain = parsed.has("--dry") ? float(std::pow(10.0, dryDb / 20)) : 0.0f;

    // An integer format chosen from IN gives way to float when the result would clip;
    // that needs a second pass, so IN and OUT must both be files.
    const int floatFormat = floatFormatOf(format, rate);
    // A switch is ruled out when --bits fixed the encoding, when the format does not clip, when
    // its type holds no float (FLAC), or when either end cannot be rewound. Clipped samples are
    // then counted and reported instead.
    bool mayChange = !forced && clipsAtFullScale(format) && floatFormat != 0 && input.canRewind() && !out.direct();
    // A note that could not go out stops the run before the work, not after it.
    checkConsoleStreams();
    ProgressBar progress("rendering");
    std::int64_t clipped = 0;
    std::size_t tailFrames = 0;
    // Runs at most twice: the second pass has mayChange false, so renderPass cannot stop early
    // again.
    while (true) {
        plugin.start(rate, block);
        Renderer renderer(plugin, input.channels(), block, dryGain);
        // What a header on a pipe states; unknown where the tail ends by itself.
        std::optional<std::int64_t> frames;
        if (input.promisedFrames() && !tail.untilQuiet)
            frames = *input.promisedFrames() + std::int64_t(tail.frames);
        // The default dither is taken from the current format, so it is chosen anew after a switch
        // to float; an explicit --dither holds for both passes.
        SoundWriter writer(out, rate, 2, format, ditherOption.value_or(defaultDither(format)), frames);
        const PassEnd pass = renderPass(input, renderer, writer, tail, mayChange, progress);
        plugin.stop();
        // Closed before the output is emptied, as closing writes the header.
        writer.close();
        if (pass.stoppedAt < 0) {
            // Copied out because the writer ends with this turn of the loop, while the warnings
            // and the summary still need these values.
            tailFrames = pass.tailFrames;
            clipped = writer.clippedSamples();
            format = writer.format();
            break;
        }
        progress.finish();
        std::fprintf(stderr, "note: %s cannot hold this result (beyond full scale near %.2f s); writing %s\n",
                     describeFormat(format).c_str(), double(pass.stoppedAt) / rate,
                     describeFormat(floatFormat).c_str());
        // Set only after the note above has named the old format. Both files then go back to their
        // start, so nothing of the first pass remains in the output.
        format = floatFormat;
        mayChange = false;
        input.rewind();
        out.rewind();
    }
    progress.finish();

    if (std::string shortfall = input.shortfall(); !shortfall.empty())
        std::fprintf(stderr, "warning: %s\n", shortfall.c_str());
    if (input.replacedSamples() > 0)
        std::fprintf(stderr, "warning: %s holds %lld non-finite samples (NaN or infinity); rendered as silence\n",
                     input.shownName().c_str(), (long long)input.replacedSamples());
    // Reached with a count only when no switch was possible, since a clip would otherwise have
    // ended the pass.
    if (clipped > 0)
        std::fprintf(stderr, "warning: %lld samples beyond full scale clipped in %s\n", (long long)clipped,
                     describeFormat(format).c_str());
    // Follows the warnings on purpose: commit checks the console streams first, so a result whose
    // warnings could not be written is dropped.
    out.commit();
    // With the sound on standard output, the summary goes to standard error.
    std::fprintf(out.isStandardOutput() ? stderr : stdout, "%s: %s, %.2f s, stereo, %d Hz, %s\n", outPath.c_str(),
                 choice.name.c_str(), double(input.framesRead() + std::int64_t(tailFrames)) / rate, rate,
                 describeFormat(format).c_str());
    return 0;
}

} // namespace qoreverb
