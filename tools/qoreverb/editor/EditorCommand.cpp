// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorCommand.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "FileWrites.h"
#include "HostWindow.h"
#include "OutputFile.h"
#include "PluginHost.h"
#include "ProgramChoice.h"
#include "SignalCleanup.h"
#include "ToolError.h"

#include "editor/EditorScale.h"
#include "platform/SettingsFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace qoreverb {

namespace {

// Runs a plug-in's editor in a window until the user closes it, or until a screenshot has been
// taken. Options are parsed first, then one session function sets up the scale, plug-in, program,
// window and editor in that order, and scope exit undoes them in reverse. The scale travels
// through the environment and a temporary settings file, so it has to be in place before the
// plug-in loads. A screenshot is written during the session but committed only after everything in
// it has closed without an error.
constexpr const char* kDetails =
    "Opens the plug-in's editor in a window of its own, with this tool as the host, until the\n"
    "window is closed. No audio runs, so the meters stay at rest.\n"
    "  --program N|NAME  the factory program to show (default: Default)\n"
    "  --scale 1|2       the editor at this scale, whatever the settings file and the screen say\n"
    "  --screenshot F    write the editor as a PNG once it has started, and exit\n"
    "  --force, -f       replace an existing screenshot file\n";

const std::vector<OptionSpec> kOptions = {
    {"--program", true}, {"--scale", true}, {"--screenshot", true}, {"--plugin", true}, kForceOption};

constexpr int kStartIdles = 5; // the editor's first paints

// --scale: the plug-in takes its scale from the settings file, so the session runs on a copy of
// that file that says EditorScale=N, named in QOREVERB_SETTINGS and removed again afterwards.
class ScaleSetting {
public:
    explicit ScaleSetting(const std::string& value)
    {
        // Checked before anything is created, so a wrong value leaves nothing to undo.
        if (value != "1" && value != "2")
            throw ToolError("--scale takes 1 or 2, not '" + value + "'");
        // The path stays local until the file exists, because a filled path_ is what tells
        // restore() there is something to undo.
        std::string path;
        const int fd = makeTemporaryFile("qoreverb-settings-", path);
        if (fd < 0)
            throw ToolError("cannot make a settings file in '" + path.substr(0, path.rfind('/')) + "'");
        path_ = path;
        // A signal ending the session removes the copy too.
        slot_ = removeOnSignal(path_);
        {
            // The current file is read before the environment variable changes, so the copy starts
            // from the settings in force until now. If it cannot be opened, the text is empty and
            // so is the copy.
            std::ifstream current(settingsFilePath());
            const std::string text((std::istreambuf_iterator<char>(current)), std::istreambuf_iterator<char>());
            // A short write counts as a failure, and the descriptor is closed before the result is
            // looked at, so both outcomes release it.
            const bool copied = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            ::close(fd);
            if (!copied)
                fail("cannot write the settings file '" + path_ + "'");
        }
        // The value is copied, since setenv below may invalidate the pointer getenv returned. No
        // value at all is kept apart from an empty one, so restore() knows whether to set the
        // variable or unset it.
        if (const char* previous = std::getenv("QOREVERB_SETTINGS"))
            previous_ = previous;
        setenv("QOREVERB_SETTINGS", path_.c_str(), 1);
        // writeSetting is given no path, so the variable has to name the copy by now.
        if (!writeSetting(qo::kEditorScaleSetting, value == "2" ? 2 : 1))
            fail("cannot write the settings file '" + path_ + "'");
    }
    ~ScaleSetting() { restore(); }
    ScaleSetting(const ScaleSetting&) = delete;
    ScaleSetting& operator=(const ScaleSetting&) = delete;

private:
    // An object whose constructor throws gets no destructor call, so the undoing has to happen
    // here before the throw.
    [[noreturn]] void fail(const std::string& message)
    {
        restore();
        throw ToolError(message);
    }
    // Runs at most once for a made file: clearing path_ at the end turns a later call into a
    // no-op.
    void restore()
    {
        if (path_.empty())
            return;
        if (previous_)
            setenv("QOREVERB_SETTINGS", previous_->c_str(), 1);
        else
            unsetenv("QOREVERB_SETTINGS");
        // The file goes before its signal slot does, so there is no moment when it exists and a
        // signal would leave it behind.
        std::remove(path_.c_str());
        dropOnSignal(slot_);
        slot_ = -1;
        path_.clear();
    }

    std::string path_;
    int slot_ = -1;
    std::optional<std::string> previous_;
};

// The editor's session: the plug-in loaded, the window made, the editor idled until the window
// is closed or the screenshot is written; everything closed again in reverse order.
void runSession(const ParsedArgs& parsed, OutputFile* shot)
{
    // Declared first and therefore destroyed last: the changed environment outlasts the plug-in,
    // the window and the editor.
    std::optional<ScaleSetting> scale;
    if (parsed.has("--scale"))
        scale.emplace(parsed.value("--scale"));
    PluginHost plugin(parsed.value("--plugin", defaultPluginPath()));
    ProgramChoice choice = chooseProgram(plugin, {parsed.value("--program"), {}, {}});
    HostWindow window(plugin.editorSize(), plugin.displayName() + ": " + choice.name);
    OpenEditor editor(plugin, window);
    int idles = 0;
    idleUntilClosed(plugin, window, [&] {
        // Without a screenshot the count never starts and the loop runs until the window closes.
        // With one, idles 1 to 4 carry on and the fifth takes the picture and ends the loop.
        if (!shot || ++idles < kStartIdles)
            return true;
        // The drawing requests sent so far have to be carried out by the X server before the
        // window is read back.
        window.sync();
        window.writePng(*shot);
        return false;
    });
}

} // namespace

int runEditor(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, kOptions, "editor");
    if (parsed.help)
        return printHelp("editor", kDetails);
    if (!parsed.positional.empty())
        throw ToolError("editor takes no file arguments; name the picture with --screenshot");
    std::unique_ptr<OutputFile> shot;
    if (parsed.has("--screenshot"))
        shot = std::make_unique<OutputFile>(parsed.value("--screenshot"), parsed.has("--force"));
    // The plug-in is local to runSession, so it is gone when this returns, and only then may the
    // drawing caches be released.
    runSession(parsed, shot.get());
    releaseDrawingCaches();
    if (shot) {
        // An exception from the session skips this line, so a failed run commits no picture.
        shot->commit();
        std::printf("screenshot: %s\n", shot->target().c_str());
    }
    return 0;
}

} // namespace qoreverb
