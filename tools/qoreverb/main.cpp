// qoreverb: a command-line host that loads a Linux VST plug-in the way a DAW does and
// works it offline: render files, measure impulse responses, benchmark, list programs.

#include "Commands.h"
#include "ConsoleStreams.h"
#include "ToolError.h"

#include <cstdio>
#include <exception>
#include <new>

namespace {

constexpr const char* kUsage = "usage: qoreverb <command> [options]   (qoreverb <command> --help for each)\n"
                               "  render IN OUT     run a sound file through the plug-in, with its tail\n"
                               "  ir --plot F.png   render the impulse response, measure and draw its decay\n"
                               "  bench [PLUGIN...] CPU cost per frame against peer reverbs\n"
                               "  programs          the 24 factory programs (or another plug-in's, with --plugin)\n"
                               "  fields            the program fields --set takes, with units and ranges\n"
                               "  params            a plug-in's parameters, for --param\n"
                               "  drums OUT.wav     write a dry drum pattern to try it on\n"
                               "  editor            open the plug-in's editor in a window of its own\n"
                               "  live              play the plug-in live as a JACK client, with its editor\n"
                               "  --version         the tool's and the plug-in's versions\n";

int runCommand(const std::string& command, const qoreverb::Arguments& args)
{
    using namespace qoreverb;
    if (command == "render")
        return runRender(args);
    if (command == "ir")
        return runIr(args);
    if (command == "bench")
        return runBench(args);
    if (command == "programs")
        return runPrograms(args);
    if (command == "fields")
        return runFields(args);
    if (command == "params")
        return runParams(args);
    if (command == "--version" || command == "version")
        return runVersion(args);
    if (command == "drums")
        return runDrums(args);
    if (command == "editor")
        return runEditor(args);
    if (command == "live")
        return runLive(args);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    throw ToolError(command.empty() ? "no command given (see 'qoreverb --help')"
                                    : "unknown command '" + command + "' (see 'qoreverb --help')");
}

} // namespace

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
