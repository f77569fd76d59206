// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qoreverb: a command-line host that loads a Linux VST plug-in the way a DAW does and
// works it offline: render files, measure impulse responses, benchmark, list programs.

#include "CommandTable.h"
#include "ConsoleStreams.h"
#include "ToolError.h"

#include <cstdio>
#include <exception>
#include <new>

namespace {

int runCommand(const std::string& command, const qoreverb::Arguments& args)
{
    using namespace qoreverb;
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (const Command* c = findCommand(command == "version" ? "--version" : command))
        return c->run(args);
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
