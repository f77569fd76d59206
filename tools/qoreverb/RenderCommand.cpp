/*
 * Renders one sound file through a plug-in offline and writes a stereo result. Options are parsed
 * first, then the input is read whole, the output opened and the plug-in loaded with its program,
 * so a bad option or unreadable input ends the command before any rendering. The interleaved input
 * is split into channels for renderThrough, whose two result channels are interleaved again while
 * their peak is measured. The final format is settled after that, because it depends on the peak
 * of the finished result.
 */
#include "Commands.h"

#include "CommandLine.h"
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

namespace qoreverb {

namespace {

constexpr const char* kHelp =
    "usage: qoreverb render IN OUT [--program N|NAME] [--set FIELD=VALUE ...] [--block B]\n"
    "                       [--tail SECONDS] [--dry DB] [--plugin PATH]\n"
    "Runs IN (any format libsndfile reads, mono or stereo) through the plug-in at the file's\n"
    "own rate, adds the reverb tail and writes a stereo OUT in IN's format, or in the type\n"
    "OUT's extension names (32-bit float WAV when the format cannot hold the result).\n"
    "  --program N|NAME  factory program 1..24 or its name (other plug-ins: their program N)\n"
    "  --set F=V         a program-record field in its own units, e.g. decayTime=40 (0.1 s)\n"
    "  --block B         frames per processing call (default 512)\n"
    "  --tail SECONDS    silence rendered after the input (default: the decay time + 1 s)\n"
    "  --dry DB          add the dry input at this level (default: wet only)\n"
    "  --plugin PATH     another plug-in .so (default: Qo Reverb of this build)\n";

const std::vector<OptionSpec> kOptions = {{"--program", true}, {"--set", true, true}, {"--block", true},
                                          {"--tail", true},    {"--dry", true},       {"--plugin", true}};

constexpr int kDefaultBlock = 512;
constexpr double kOtherPluginTail = 5.0;  // seconds, when the decay time is unknown

// Turns interleaved samples into one vector per channel, the layout renderThrough reads. Frame i
// of channel c sits at i * channels + c, so the right sample of stereo frame 3 is sample 7.
std::vector<std::vector<float>> splitChannels(const Sound& sound) {
    std::vector<std::vector<float>> channels(std::size_t(sound.channels), std::vector<float>(sound.frames()));
    for (std::size_t i = 0; i < sound.frames(); ++i)
        for (std::size_t c = 0; c < channels.size(); ++c) channels[c][i] = sound.samples[i * channels.size() + c];
    return channels;
}

}  // namespace

int runRender(const Arguments& args) {
    ParsedArgs parsed = parseArgs(args, kOptions, "render");
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (parsed.positional.size() != 2) throw ToolError("render needs IN and OUT (see 'qoreverb render --help')");
    const std::string& inPath = parsed.positional[0];
    const std::string& outPath = parsed.positional[1];
    int block = parseInt(parsed.value("--block", std::to_string(kDefaultBlock)), "--block", 1, 1 << 16);
    double dryDb = parsed.has("--dry") ? parseDouble(parsed.value("--dry"), "--dry", -120, 24) : 0;
    // -1 marks an absent option. It lies outside the accepted range, so an explicit 0 still means
    // no tail at all.
    double tailOption = parsed.has("--tail") ? parseDouble(parsed.value("--tail"), "--tail", 0, 600) : -1;

    Sound input = readSound(inPath);
    checkDistinct(inPath, outPath);
    OutputFile out(outPath);
    PluginHost plugin(parsed.value("--plugin", defaultPluginPath()));
    ProgramChoice choice = chooseProgram(plugin, parsed.value("--program"), parsed.all("--set"));

    // An explicit tail wins, then the record's decay time, which counts tenths of a second:
    // decayTime 40 gives 40 / 10 + 1 = 5 s. Without a record the decay time is unknown and the
    // fixed tail applies.
    double tail = tailOption >= 0 ? tailOption
                  : choice.record ? choice.record->decayTime / 10.0 + 1.0
                                  : kOtherPluginTail;
    if (input.channels == 2 && plugin.inputs() == 1)
        std::fprintf(stderr, "note: stereo input mixed to mono: the plug-in reads one input\n");
    std::size_t frames = input.frames() + std::size_t(std::lround(tail * input.sampleRate));
    // Stays 0 without --dry, which renderThrough takes as wet only. A level of 0 dB gives gain 1
    // and -20 dB gives 0.1; even the lowest level, -120 dB, stays above 0 and so still counts as
    // dry sound.
    float dryGain = parsed.has("--dry") ? float(std::pow(10.0, dryDb / 20)) : 0.0f;

    plugin.start(input.sampleRate, block);
    ProgressBar progress("rendering");
    Stereo result = renderThrough(plugin, splitChannels(input), frames, block, dryGain, &progress);
    progress.finish();
    plugin.stop();

    Sound output;
    output.sampleRate = input.sampleRate;
    output.channels = 2;
    output.samples.resize(2 * frames);
    // The largest magnitude over both channels; outputFormat compares it with full scale.
    float peak = 0;
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < 2; ++c) {
            float v = result.channels[c][i];
            output.samples[2 * i + c] = v;
            peak = std::max(peak, std::fabs(v));
        }
    int wanted = formatForPath(outPath, input.format, input.sampleRate);
    output.format = outputFormat(wanted, input.sampleRate, peak);
    // The floor of 1e-9 keeps a silent result from taking the logarithm of 0; it would show as
    // -180 dBFS.
    if (output.format != wanted)
        std::fprintf(stderr, "note: %s cannot hold this result (stereo, peak %.1f dBFS); writing 32-bit float WAV\n",
                     describeFormat(wanted).c_str(), 20 * std::log10(std::max(peak, 1e-9f)));
    writeSound(out, output);
    std::printf("%s: %s, %.2f s, stereo, %d Hz\n", outPath.c_str(), choice.name.c_str(),
                double(frames) / input.sampleRate, input.sampleRate);
    return 0;
}

}  // namespace qoreverb
