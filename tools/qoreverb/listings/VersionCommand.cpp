// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListingCommands.h"

#include "CommandLine.h"
#include "PluginHost.h"
#include "ToolError.h"

#include <cstdio>

namespace qoreverb {

// Prints the tool's version first, then tries to load the plug-in and describe it. A plug-in that
// cannot be loaded is reported as part of the answer, and the command still returns 0.
int runVersion(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, {{"--plugin", true}}, "--version");
    std::printf("qoreverb %s\n", QOREVERB_VERSION);
    const std::string path = parsed.value("--plugin", defaultPluginPath());
    try {
        PluginHost plugin(path);
        // The temporary strings live until the end of this statement, so their c_str() pointers
        // hold for the whole printf call.
        std::printf("plug-in: %s, version %d (%s)\n", plugin.isQoReverb() ? "Qo Reverb" : plugin.displayName().c_str(),
                    plugin.version(), plugin.path().c_str());
    } catch (const ToolError& e) {
        std::printf("plug-in: none loaded (%s)\n", e.what());
    }
    return 0;
}

} // namespace qoreverb
