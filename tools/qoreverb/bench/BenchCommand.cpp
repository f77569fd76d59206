// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchCommand.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "PluginHost.h"
#include "ProgressBar.h"
#include "RenderBench.h"
#include "ToolError.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

namespace qoreverb {

namespace {

constexpr const char* kDetails =
    "Every plug-in processes the same deterministic noise at 44100 Hz in each block size;\n"
    "prints the CPU time per frame (thread CPU clock, median of N runs of S seconds of audio)\n"
    "and each plug-in's cost as a ratio to Qo Reverb's. Without PLUGINs it compares the\n"
    "reverbs of Debian's dpf-plugins-vst and dragonfly-reverb-vst that are installed.\n"
    "With --render, whole 'qoreverb render' runs of files of those lengths (mono, 24-bit,\n"
    "48 kHz) take turns with 'sox IN OUT reverb': CPU time and peak memory of each process\n"
    "(default 3 runs; the files go to the temporary folder).\n"
    "  --plugin PATH     the Qo Reverb to compare against (default: as 'qoreverb --help' says)\n";

const std::vector<OptionSpec> kOptions = {
    {"--blocks", true}, {"--seconds", true}, {"--runs", true}, {"--plugin", true}, {"--render", true}};

constexpr int kRate = 44100;
constexpr float kNoiseLevel = 0.25f;

// A reverb to compare against by default: its name in the table, where its package installs it,
// and the package named when it is absent.
struct Peer {
    const char* name;
    const char* path;
    const char* package;
};
constexpr Peer kPeers[] = {
    {"MVerb", "/usr/lib/vst/MVerb-vst.so", "dpf-plugins-vst"},
    {"MaFreeverb", "/usr/lib/vst/MaFreeverb-vst.so", "dpf-plugins-vst"},
    {"MaGigaverb", "/usr/lib/vst/MaGigaverb-vst.so", "dpf-plugins-vst"},
    {"Dragonfly Room", "/usr/lib/lxvst/DragonflyRoomReverb-vst.so", "dragonfly-reverb-vst"},
    {"Dragonfly Hall", "/usr/lib/lxvst/DragonflyHallReverb-vst.so", "dragonfly-reverb-vst"},
    {"Dragonfly Plate", "/usr/lib/lxvst/DragonflyPlateReverb-vst.so", "dragonfly-reverb-vst"},
};

// One plug-in to measure: the name its table row shows and the path it is loaded from.
struct Entry {
    std::string name, path;
};

// The same noise for every plug-in and run: a fixed-seed linear congruential generator.
std::vector<float> benchNoise(std::size_t frames)
{
    std::vector<float> x(frames);
    std::uint32_t state = 12345;
    for (float& v : x) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Divided by 2^23 they span 0 up to 2, less 1 gives
        // -1 up to 1, and the level scales that to a quarter of full scale.
        v = kNoiseLevel * (float(state >> 8) / float(1u << 23) - 1.0f);
    }
    return x;
}

// Counts only time this thread spends running, so waiting for the processor adds nothing, and
// neither does work a plug-in does on threads of its own.
double threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// CPU nanoseconds per frame of one pass over the noise; outputs are cleared per block,
// as a host does before an accumulating call.
double timeOnePass(PluginHost& plugin, const std::vector<float>& noise, int block)
{
    std::size_t b = std::size_t(block);
    std::vector<std::vector<float>> out(std::size_t(std::max(plugin.outputs(), 1)), std::vector<float>(b));
    // At least one pointer each way, so a plug-in without inputs or outputs still gets a non-empty
    // array.
    std::vector<float*> inPtr(std::size_t(std::max(plugin.inputs(), 1))), outPtr;
    for (auto& c : out)
        outPtr.push_back(c.data());
    // Only whole blocks are run: 88200 frames in blocks of 2048 make 43 blocks, or 88064 frames.
    // The cost is divided by this count, not by the length of the noise.
    std::size_t frames = noise.size() / b * b;
    double start = threadCpuNs();
    for (std::size_t pos = 0; pos < frames; pos += b) {
        // Every input reads the same noise in place; the plug-in only reads it.
        std::fill(inPtr.begin(), inPtr.end(), const_cast<float*>(noise.data() + pos));
        // Clearing falls inside the timed span, so its small cost is part of the figure for every
        // plug-in.
        for (auto& c : out)
            std::fill(c.begin(), c.end(), 0.0f);
        plugin.process(inPtr.data(), outPtr.data(), block);
    }
    return (threadCpuNs() - start) / double(frames);
}

// Takes a copy, as sorting would reorder the caller's samples. An even count averages the middle
// two: 1, 2, 3, 4 gives 2.5. The list must not be empty, which the minimum of one run ensures.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// CPU ns per frame of every plug-in at every block size. Within a round every block size and,
// within it, every plug-in take turns, so a change of machine load or clock speed falls on all
// of them alike and on the ratios between block sizes too. Each plug-in is started once for the
// largest block and then called with blocks of each size, as a host may call it.
std::vector<std::vector<double>> measure(const std::vector<PluginHost*>& plugins, const std::vector<float>& noise,
                                         const std::vector<int>& blocks, int runs, ProgressBar& progress)
{
    // Counts the measured passes only: 3 plug-ins, 4 block sizes and 5 runs make 60. The warm-up
    // passes don't move the bar.
    const double total = double(plugins.size() * blocks.size() * std::size_t(runs));
    double done = 0;
    // Needs at least one block size, since the iterator is dereferenced.
    const int largest = *std::max_element(blocks.begin(), blocks.end());
    // samples[plugin][block]: one value per round.
    std::vector<std::vector<std::vector<double>>> samples(plugins.size(),
                                                          std::vector<std::vector<double>>(blocks.size()));
    for (PluginHost* p : plugins) {
        p->start(kRate, largest);
        for (int block : blocks)
            timeOnePass(*p, noise, block); // warm caches and the tail before measuring
    }
    for (int r = 0; r < runs; ++r) {
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            for (std::size_t i = 0; i < plugins.size(); ++i) {
                samples[i][b].push_back(timeOnePass(*plugins[i], noise, blocks[b]));
                progress.update(++done / total);
            }
        }
    }
    // costs[plugin][block] keeps the order of both arguments; runBench relies on it to find the
    // reference and to pair peers with their names.
    std::vector<std::vector<double>> costs(plugins.size());
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        plugins[i]->stop();
        for (const std::vector<double>& v : samples[i])
            costs[i].push_back(median(v));
    }
    return costs;
}

// PLUGINs on the command line replace the default peers and are named after their file without its
// extension. Otherwise the known peers are looked up and absent ones skipped with a note, so the
// list can be empty and the table then has the Qo Reverb row alone.
std::vector<Entry> benchList(const ParsedArgs& parsed)
{
    std::vector<Entry> list;
    if (!parsed.positional.empty()) {
        for (const std::string& p : parsed.positional)
            list.push_back({std::filesystem::path(p).stem().string(), p});
        return list;
    }
    std::error_code ec;
    for (const Peer& peer : kPeers) {
        // The overload with an error code doesn't throw; a path that can't be examined counts as
        // not installed.
        if (std::filesystem::exists(peer.path, ec))
            list.push_back({peer.name, peer.path});
        else
            std::fprintf(stderr, "note: %s is not installed (%s, Debian package %s); skipped\n", peer.name, peer.path,
                         peer.package);
    }
    return list;
}

} // namespace

// Has two separate modes. With --render whole processes are timed by benchRenders and no plug-in
// is loaded here; otherwise the plug-ins are loaded into this process and timed call by call.
int runBench(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, kOptions, "bench");
    if (parsed.help)
        return printHelp("bench", kDetails);
    if (parsed.has("--render")) {
        // Block sizes, noise length and peers mean nothing to whole renders, so they are refused
        // rather than silently ignored.
        if (!parsed.positional.empty() || parsed.has("--blocks") || parsed.has("--seconds"))
            throw ToolError("--render takes only --runs and --plugin");
        // Lengths run from 1 second to 6 hours, 21600 s.
        benchRenders(parseIntList(parsed.value("--render"), "--render", 1, 6 * 3600),
                     parseInt(parsed.value("--runs", "3"), "--runs", 1, 1000),
                     parsed.value("--plugin", defaultPluginPath()));
        return 0;
    }
    std::vector<int> blocks = parseIntList(parsed.value("--blocks", "32,64,256,2048"), "--blocks", 1, 1 << 16);
    double seconds = parseDouble(parsed.value("--seconds", "2"), "--seconds", 0.05, 600);
    int runs = parseInt(parsed.value("--runs", "5"), "--runs", 1, 1000);

    // Load everything first, so a bad plug-in fails before any measuring.
    std::string referencePath = parsed.value("--plugin", defaultPluginPath());
    // Every ratio is a cost divided by this plug-in's, so any other plug-in is refused as the
    // reference.
    auto reference = std::make_unique<PluginHost>(referencePath);
    if (!reference->isQoReverb())
        throw ToolError("'" + referencePath + "' is not Qo Reverb");
    std::vector<Entry> entries = benchList(parsed);
    std::vector<std::unique_ptr<PluginHost>> peers;
    // Loaded in the order of entries, so peers[p] and entries[p] stay the same plug-in.
    for (const Entry& e : entries)
        peers.push_back(std::make_unique<PluginHost>(e.path));

    std::vector<float> noise = benchNoise(std::size_t(seconds * kRate));
    // The reference goes first, which puts its costs at index 0 and those of peer p at p + 1.
    // These pointers don't own anything; reference and peers must outlive the measuring.
    std::vector<PluginHost*> plugins{reference.get()};
    for (auto& p : peers)
        plugins.push_back(p.get());
    ProgressBar progress("measuring");
    std::vector<std::vector<double>> costs = measure(plugins, noise, blocks, runs, progress);
    progress.finish();
    const std::vector<double>& qo = costs[0];

    std::printf("CPU ns per frame at %d Hz, median of %d runs of %.2f s of noise; ratio = cost / Qo Reverb's\n", kRate,
                runs, seconds);
    std::printf("%-18s", "plugin");
    for (int b : blocks)
        std::printf(" %8s", ("ns@" + std::to_string(b)).c_str());
    for (int b : blocks)
        std::printf(" %8s", ("x@" + std::to_string(b)).c_str());
    std::printf("\n%-18s", "Qo Reverb");
    for (double c : qo)
        std::printf(" %8.1f", c);
    // The reference's ratio to itself is 1 by definition, printed so that the columns line up.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::printf(" %8.2f", 1.0);
    std::printf("\n");
    for (std::size_t p = 0; p < peers.size(); ++p) {
        std::printf("%-18s", entries[p].name.c_str());
        for (double c : costs[p + 1])
            std::printf(" %8.1f", c);
        // Above 1 the peer costs more: 30 ns against 20 ns shows as 1.50.
        for (std::size_t i = 0; i < blocks.size(); ++i)
            std::printf(" %8.2f", costs[p + 1][i] / qo[i]);
        std::printf("\n");
    }
    return 0;
}

} // namespace qoreverb
