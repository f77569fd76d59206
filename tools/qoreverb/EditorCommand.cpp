/*
 * Shows a plug-in's editor in a window until that is closed, or takes a picture of it and exits.
 * runEditor reads the arguments and opens the picture's file before any plug-in is loaded;
 * runSession owns the plug-in, window and editor while the idle loop runs. The file is committed
 * only after the session has ended without an exception.
 */
#include "Commands.h"

#include "CommandLine.h"
#include "HostWindow.h"
#include "OutputFile.h"
#include "PluginHost.h"
#include "ProgramChoice.h"
#include "ToolError.h"

#include <cstdio>
#include <memory>
#include <string>

namespace qoreverb {

namespace {

constexpr const char* kHelp =
    "usage: qoreverb editor [--program N|NAME] [--screenshot FILE.png] [--force] [--plugin PATH]\n"
    "Opens the plug-in's editor in a window of its own, with this tool as the host, until the\n"
    "window is closed. No audio runs, so the meters stay at rest.\n"
    "  --program N|NAME  the factory program to show (default: Default)\n"
    "  --screenshot F    write the editor as a PNG once it has started, and exit\n"
    "  --force, -f       replace an existing screenshot file\n";

const std::vector<OptionSpec> kOptions = {{"--program", true}, {"--screenshot", true}, {"--plugin", true}, kForceOption};

constexpr int kStartIdles = 5;  // the editor's first paints

// The editor's session: the plug-in loaded, the window made, the editor idled until the window
// is closed or the screenshot is written; everything closed again in reverse order.
void runSession(const ParsedArgs& parsed, OutputFile* shot) {
    PluginHost plugin(parsed.value("--plugin", defaultPluginPath()));
    ProgramChoice choice = chooseProgram(plugin, {parsed.value("--program"), {}, {}});
    HostWindow window(plugin.editorSize(), plugin.displayName() + ": " + choice.name);
    OpenEditor editor(plugin, window);
    int idles = 0;
    idleUntilClosed(plugin, window, [&] {
        // Without a screenshot the loop ends only with the window. With one, idles 1 to 4 go on
        // and the fifth takes the picture, about 200 ms in at 40 ms an idle.
        if (!shot || ++idles < kStartIdles) return true;
        window.sync();
        window.writePng(*shot);
        return false;
    });
}

}  // namespace

int runEditor(const Arguments& args) {
    ParsedArgs parsed = parseArgs(args, kOptions, "editor");
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!parsed.positional.empty()) throw ToolError("editor takes no file arguments; name the picture with --screenshot");
    std::unique_ptr<OutputFile> shot;
    if (parsed.has("--screenshot")) shot = std::make_unique<OutputFile>(parsed.value("--screenshot"), parsed.has("--force"));
    runSession(parsed, shot.get());
    // Has to follow runSession, whose return has unloaded the plug-in.
    releaseDrawingCaches();
    if (shot) {
        // Had the session thrown, the uncommitted file would be removed and an existing picture
        // kept.
        shot->commit();
        std::printf("screenshot: %s\n", shot->target().c_str());
    }
    return 0;
}

}  // namespace qoreverb
