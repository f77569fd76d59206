#pragma once
// The tool's own window on its own display connection, the frame a plug-in's editor opens in,
// and the loop that idles the editor there as hosts do.

#include "PluginHost.h"

#include <chrono>
#include <functional>
#include <string>

struct _XDisplay;

namespace qoreverb {

class OutputFile;

class HostWindow {
public:
    // Mapped on the screen when this returns; a ToolError when no display can be opened.
    HostWindow(PluginHost::EditorSize size, const std::string& title);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    unsigned long id() const { return window_; }
    bool closed() const { return closed_; }

    // Waits for our events up to `timeout` and handles them: the close box ends the session.
    void wait(std::chrono::milliseconds timeout);
    void sync();
    // What the window shows, the editor inside it included.
    void writePng(OutputFile& out);

private:
    PluginHost::EditorSize size_;
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long deleteWindow_ = 0;
    bool closed_ = false;
    bool destroyed_ = false;
};

// The editor is closed before the window it lives in goes.
struct OpenEditor {
    PluginHost& plugin;
    OpenEditor(PluginHost& p, const HostWindow& window) : plugin(p) { plugin.openEditor(window.id()); }
    ~OpenEditor() { plugin.closeEditor(); }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;
};

// Idles the open editor every 40 ms until the window is closed or `afterIdle`, called after each
// idle, answers false.
void idleUntilClosed(PluginHost& plugin, HostWindow& window, const std::function<bool()>& afterIdle);

// Once the plug-in is unloaded: gives back cairo's and fontconfig's caches, so leak checkers see
// none.
void releaseDrawingCaches();

}  // namespace qoreverb
