// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a CLAP host embeds it: an X11 child of the host's window, pumped on a timer the
// host runs, showing the host's own changes on the same timer.
#pragma once

#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>

#include <cstdint>
#include <memory>

#include "editor/HostedEditor.h"
#include "effect/EditorLink.h"

namespace qo {

class ClapEditor {
public:
    explicit ClapEditor(EditorLink& link) : link(link) {}
    ~ClapEditor() { destroy(); }
    ClapEditor(const ClapEditor&) = delete;
    ClapEditor& operator=(const ClapEditor&) = delete;

    // Once the instance is initialised: the host's timers and window requests.
    void findHost(const clap_host_t* host);

    // Only embedded in X11, and only where the host runs timers: nothing else pumps the window.
    bool supports(const char* api, bool floating) const;
    bool create(const char* api, bool floating);
    void destroy();
    // The open window's size, or the size it opens at.
    bool size(std::uint32_t* width, std::uint32_t* height) const;
    // Opens the editor in `parent`, closing one open elsewhere.
    bool attach(const clap_window_t* parent);
    bool created() const { return timer != CLAP_INVALID_ID; }
    // The host's scale, for the next opening: 2 from a factor of 1.5. False for a factor that is
    // not a positive number.
    bool setScale(double factor);
    void onTimer(clap_id id);

private:
    void askForOpenSize();
    // The size the editor opens at: the host's scale's, else as the settings file says.
    Size expectedSize() const;

    EditorLink& link;
    const clap_host_t* host = nullptr;
    const clap_host_timer_support_t* timers = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    clap_id timer = CLAP_INVALID_ID;
    std::unique_ptr<HostedEditorView> view;
};

} // namespace qo
