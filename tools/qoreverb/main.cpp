// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qoreverb: a command-line host that loads a Linux VST plug-in the way a DAW does and renders
// files through it, measures its impulse response, benchmarks it, lists its programs and
// parameters, opens its editor and plays it live. Here: which name runs which command.

#include "BenchCommand.h"
#include "CommandTable.h"
#include "ConsoleStreams.h"
#include "EditorCommand.h"
#include "ListingCommands.h"
#include "LiveCommand.h"
#include "OfflineCommands.h"
#include "ToolError.h"

#include <cstdio>
#include <exception>
#include <new>

namespace qoreverb {
namespace {

int runUsage(const Arguments&)
{
    std::fputs(usageText().c_str(), stdout);
    return 0;
}

struct CommandRun {
    const char* name;
    int (*run)(const Arguments& args);
};

// What each word after qoreverb runs, and the folder the command lives in. The commands' synopses
// and summaries are CommandTable.cpp's; the tool's own help and version answer to the spellings
// people try.
constexpr CommandRun kCommands[] = {
    {"render", runRender},     // offline/
    {"ir", runIr},             // offline/
    {"fields", runFields},     // listings/
    {"programs", runPrograms}, // listings/
    {"params", runParams},     // listings/
    {"bench", runBench},       // bench/
    {"editor", runEditor},     // editor/
    {"live", runLive},         // live/
    {"drums", runDrums},       // offline/
    {"--version", runVersion}, // listings/
    {"version", runVersion},   // listings/
    {"--help", runUsage},      // above
    {"-h", runUsage},          // above
    {"help", runUsage},        // above
};

int runCommand(const std::string& command, const Arguments& args)
{
    for (const CommandRun& c : kCommands)
        if (command == c.name)
            return c.run(args);
    throw ToolError(command.empty() ? "no command given (see 'qoreverb --help')"
                                    : "unknown command '" + command + "' (see 'qoreverb --help')");
}

} // namespace
} // namespace qoreverb

int main(int argc, char** argv)
{
    using namespace qoreverb;
    prepareConsoleStreams();
    Arguments args(argv + 1, argv + argc);
    std::string command = args.empty() ? "" : args.front();
    if (!args.empty())
        args.erase(args.begin());
    try {
        int code = runCommand(command, args);
        // A listing cut short by its reader is an error, not a success.
        checkConsoleStreams();
        return code;
    } catch (const ToolError& e) {
        std::fprintf(stderr, "qoreverb: %s\n", e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "qoreverb: out of memory: the machine cannot give what this run needs\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qoreverb: internal error: %s\n", e.what());
        return 1;
    }
}
