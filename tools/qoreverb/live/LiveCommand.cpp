// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveCommand.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "FileWrites.h"
#include "HostWindow.h"
#include "JackClient.h"
#include "OutputFile.h"
#include "PluginHost.h"
#include "ProgramChoice.h"
#include "ToolError.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace qoreverb {

namespace {

namespace fs = std::filesystem;

// Parses the live command's options, loads a plug-in, gives it a starting sound and plays it
// through a JACK client until something ends the session. runLive checks what it can before
// loading the plug-in, setUpSound settles the sound, and runSession polls from the main thread
// while JACK's threads run the audio. A signal handler and that polling meet only in gStopSignal.
// The order at the end matters: the audio stops first, then the state is read from the plug-in and
// saved, and only then is the client closed.
constexpr const char* kDetails =
    "Plays the plug-in live as a client of the running JACK server (jackd, or PipeWire's): one\n"
    "input port, two output ports, and the plug-in's editor in a window of its own. Runs until\n"
    "Ctrl-C, SIGTERM or the window's close box, then prints the xruns the server reported.\n"
    "Qo Reverb's MIX blends in the dry input where it announces its replacing routine\n"
    "(AnnounceReplacing=1 in its settings); otherwise it plays the reverb alone.\n"
    "  --program N|NAME    factory program 1..24 or its name (other plug-ins: their program N)\n"
    "  --set F=V           a program field in its unit or by name, e.g. decayTime=2.5s\n"
    "  --param P=V         a host parameter 0..1 by index or name ('qoreverb params' lists them)\n"
    "  --name CLIENT       the client's name (default qoreverb)\n"
    "  --connect-in PORT   connect this port to the input, e.g. system:capture_1\n"
    "  --connect-out L,R   connect the outputs to these, e.g. system:playback_1,system:playback_2\n"
    "  --state FILE        restore the plug-in's state from FILE when it exists, save it there at\n"
    "                      the end (--program, --set and --param replace a restored state)\n"
    "  --no-editor         no window (also without a display)\n"
    "  --plugin PATH       another plug-in .so (default: Qo Reverb, as 'qoreverb --help' says)\n";

const std::vector<OptionSpec> kOptions = {{"--program", true},     {"--set", true, true}, {"--param", true, true},
                                          {"--plugin", true},      {"--name", true},      {"--connect-in", true},
                                          {"--connect-out", true}, {"--state", true},     {"--no-editor", false}};

constexpr auto kTick = std::chrono::milliseconds(40); // without an editor, as often as one is idled
constexpr std::uintmax_t kLargestState = 1 << 20;     // far above any preset chunk

// The ports --connect-out names, left and right.
std::vector<std::string> outputPorts(const std::string& list)
{
    // No list means no connections, which is not an error.
    if (list.empty())
        return {};
    const std::size_t comma = list.find(',');
    std::vector<std::string> ports{list.substr(0, comma), comma == std::string::npos ? "" : list.substr(comma + 1)};
    // "a,b" splits into "a" and "b". "a" alone leaves the right side empty, and "a,b,c" leaves
    // "b,c" there, so both are refused.
    if (ports[0].empty() || ports[1].empty() || ports[1].find(',') != std::string::npos)
        throw ToolError("--connect-out needs two ports, LEFT,RIGHT, not '" + list + "'");
    return ports;
}

// A file that cannot be this plug-in's state (the wrong file named, say) is refused and kept.
void restoreState(PluginHost& plugin, const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    std::ifstream file(path, std::ios::binary);
    // A failed file_size returns the largest value its type holds, so ec has to be tested before
    // the size, or a missing file would be called too large.
    if (ec || !file)
        throw ToolError("cannot read the state file '" + path + "'");
    if (size == 0 || size > kLargestState)
        throw ToolError("'" + path + "' is not a saved state (" + (size == 0 ? "it is empty" : "it is too large") +
                        ")");
    const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::vector<std::uint8_t> before = plugin.presetChunk();
    restorePreset(plugin, saved);
    const std::vector<std::uint8_t> after = plugin.presetChunk();
    // An unchanged chunk suggests the plug-in ignored the data, but a file that equals the current
    // state changes nothing either. Comparing with the saved bytes lets that case through.
    if (after == before && after != saved)
        throw ToolError("'" + path + "' is not a state " + plugin.displayName() + " reads; it is left as it is");
}

void saveState(PluginHost& plugin, const std::string& path)
{
    const std::vector<std::uint8_t> chunk = plugin.presetChunk();
    OutputFile out(path, true);
    // A short count throws before the commit below, so a partly written chunk is never committed.
    if (writeFully(out.descriptor(), chunk.data(), chunk.size()) != chunk.size())
        throw ToolError("cannot write '" + path + "': " + std::strerror(errno));
    // The session's sound is kept even when no one reads what the tool prints.
    out.commit(OutputFile::Unheard::kept);
}

// The sound the session starts with: a restored state, the chosen program, or the default.
std::string setUpSound(PluginHost& plugin, const ParsedArgs& parsed, const std::string& statePath)
{
    const bool chosen = parsed.has("--program") || parsed.has("--set") || parsed.has("--param");
    if (!statePath.empty()) {
        // Tested even when the file does not exist yet, because the same chunk is what saveState
        // needs at the end of the session.
        if (plugin.presetChunk().empty())
            throw ToolError("--state needs a plug-in that keeps its state in a chunk; '" + plugin.path() +
                            "' does not");
        std::error_code ec;
        // A missing file is accepted: the session starts from the chosen or default program, and
        // the file is written when it ends.
        if (fs::exists(statePath, ec)) {
            restoreState(plugin, statePath);
            if (!chosen)
                return "the state in " + statePath;
            std::fprintf(stderr, "note: --program, --set and --param replace the state restored from %s\n",
                         statePath.c_str());
        }
    }
    return chooseProgram(plugin, programOptions(parsed)).name;
}

// Zero while no stop signal has come, then that signal's number. A handler may write this type
// without the main thread seeing half a value.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void noteStopSignal(int signal) { gStopSignal = signal; }

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, s);
    return set;
}

// The stop signals end the session through its normal close.
void catchStopSignals()
{
    // The empty braces leave sa_flags at 0, so SA_RESTART is off and a system call the signal
    // interrupts can return early instead of resuming.
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    // Holds the other stop signals back while the handler runs for one of them.
    action.sa_mask = stopSignals();
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaction(s, &action, nullptr);
}

// JACK's threads, made while the stop signals are blocked, inherit the mask and so leave the
// signals to the main thread, whose waits they then cut short.
class StopSignalsBlocked {
public:
    StopSignalsBlocked()
    {
        const sigset_t set = stopSignals();
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    // Puts the earlier mask back instead of unblocking the three signals, so one the caller had
    // blocked stays blocked. A stop signal that arrived meanwhile is pending and is delivered now,
    // so the session ends at its next poll.
    ~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// Keeps a running sum and peak instead of every reading, so a long session needs no more memory.
// Loads of 10, 30 and 20 give sum 60, count 3 and peak 30, printed as 20.0 on average and 30.0 at
// most.
struct LoadFigures {
    double sum = 0, peak = 0;
    int count = 0;
    void add(double load)
    {
        sum += load;
        peak = std::max(peak, load);
        ++count;
    }
};

// Audio runs from the start until a stop signal, the window's close box or the server's end;
// then the client is deactivated, the state saved and the client closed.
void runSession(PluginHost& plugin, const ParsedArgs& parsed, const std::string& sound, const std::string& statePath)
{
    const std::vector<std::string> outputs = outputPorts(parsed.value("--connect-out"));
    std::unique_ptr<JackClient> client;
    {
        // Covers the client's construction and start, where JACK makes its threads. The scope ends
        // before the main loop, which needs the signals delivered.
        StopSignalsBlocked blocked;
        client = std::make_unique<JackClient>(parsed.value("--name", "qoreverb"), plugin);
        client->start(parsed.value("--connect-in"), outputs);
    }
    std::printf("live: JACK client '%s', %d Hz, %d frames a period, %s; Ctrl-C ends\n", client->name().c_str(),
                client->sampleRate(), client->bufferSize(), sound.c_str());
    // Output to a pipe or file is buffered in full, so without this the line could stay unseen
    // until the session ends.
    std::fflush(stdout);

    LoadFigures load;
    // One poll of the session. The follow call has to be repeated here, since after a new rate or
    // a larger buffer the cycles stay silent until the main thread has reconfigured the plug-in.
    auto keepRunning = [&] {
        client->follow();
        load.add(client->dspLoad());
        return gStopSignal == 0 && !client->serverGone();
    };
    std::unique_ptr<HostWindow> window;
    if (!parsed.has("--no-editor")) {
        // Having no window is not fatal: window stays null and the plain sleep loop below takes
        // over.
        try {
            window = std::make_unique<HostWindow>(plugin.editorSize(), client->name() + ": " + sound);
        } catch (const ToolError& e) {
            std::fprintf(stderr, "note: %s; running without the editor\n", e.what());
        }
    }
    if (window) {
        // Declared inside this branch so that the editor is destroyed before the window it was
        // opened in is reset.
        OpenEditor editor(plugin, *window);
        idleUntilClosed(plugin, *window, keepRunning);
    } else {
        while (keepRunning())
            std::this_thread::sleep_for(kTick);
    }
    window.reset();

    // No callback runs after this, so saveState reads the chunk while no audio cycle is inside the
    // plug-in.
    client->stop();
    // Kept for the end: a lost server still gets its state saved and its figures printed before
    // the error is thrown.
    const bool serverGone = client->serverGone();
    if (!statePath.empty())
        saveState(plugin, statePath);
    // Read now because the next line destroys the client that holds the count.
    const int xruns = client->xruns();
    client.reset();
    std::printf("xruns: %d\n", xruns);
    if (load.count > 0)
        std::printf("JACK DSP load: %.1f %% on average, %.1f %% at most\n", load.sum / load.count, load.peak);
    if (!statePath.empty())
        std::printf("state: saved to %s\n", statePath.c_str());
    if (serverGone)
        throw ToolError("the JACK server shut down");
}

} // namespace

int runLive(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, kOptions, "live");
    if (parsed.help)
        return printHelp("live", kDetails);
    if (!parsed.positional.empty())
        throw ToolError("live takes no file arguments (see 'qoreverb live --help')");
    // The result is dropped; the call is here for its check, so a malformed list fails before the
    // plug-in is loaded. runSession parses the list again for use.
    outputPorts(parsed.value("--connect-out"));
    const std::string statePath = parsed.has("--state") ? parsed.value("--state") : "";
    // Fails now, not at the end, when the state could not be saved.
    if (parsed.has("--state"))
        OutputFile probe(parsed.value("--state"), true);
    {
        // The inner scope destroys the plug-in before releaseDrawingCaches runs.
        PluginHost plugin(parsed.value("--plugin", defaultPluginPath()));
        const std::string sound = setUpSound(plugin, parsed, statePath);
        // Comes before the client is made, so a signal held back while it opens finds the handler
        // in place once the mask is restored.
        catchStopSignals();
        runSession(plugin, parsed, sound, statePath);
    }
    releaseDrawingCaches();
    return 0;
}

} // namespace qoreverb
