// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a VST3 plug-in view: the X11 editor made inside the host's window, idled and
// kept up to date on a timer of the host's run loop. The view holds a reference to its
// instance, so either may be released first.
#pragma once

#include <travesty/view.h>

#include <memory>

#include "editor/HostedEditor.h"
#include "effect/EditorLink.h"
#include "vst3/ComObject.h"

namespace qo::vst3 {

class ReverbVst3;

class Vst3Editor {
public:
    // A new view with one reference for the caller, or null.
    static v3_plugin_view** create(ReverbVst3& plugin) noexcept;

    v3_result queryInterface(const v3_tuid iid, void** object);
    std::uint32_t ref() { return refs.add(); }
    std::uint32_t unref();

    v3_result attached(void* parent, const char* platform);
    v3_result removed();
    v3_result size(v3_view_rect* rect) const;
    v3_result setFrame(v3_plugin_frame** frame);
    // The host's content scale: the editor opens at scale 2 from a factor of 1.5.
    v3_result setContentScale(float factor);
    void onTimer();

private:
    explicit Vst3Editor(ReverbVst3& plugin);
    ~Vst3Editor();
    void stopTimer();

    ComSlot<Vst3Editor> viewSlot{nullptr, this};
    ComSlot<Vst3Editor> timerSlot{nullptr, this};
    ComSlot<Vst3Editor> scaleSlot{nullptr, this};
    RefCount refs;
    ReverbVst3& plugin;
    EditorLink link;
    std::unique_ptr<HostedEditorView> editor;
    v3_plugin_frame** frame = nullptr;
    v3_run_loop** runLoop = nullptr;
};

} // namespace qo::vst3
