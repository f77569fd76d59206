// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The window takes this size, and keeps it.
    void resize(PluginHost::EditorSize size);
    // What the window shows, the editor inside it included.
    void writePng(OutputFile& out);

private:
    PluginHost::EditorSize size_{0, 0};
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long deleteWindow_ = 0;
    bool closed_ = false;
    bool destroyed_ = false;
};

// The editor is closed before the window it lives in goes. Once open, it may answer another
// size than before (its scale follows the screen it opened on): the window follows.
struct OpenEditor {
    PluginHost& plugin;
    OpenEditor(PluginHost& p, HostWindow& window);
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

} // namespace qoreverb
