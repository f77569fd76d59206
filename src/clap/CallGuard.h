// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What every function the host calls through a pointer shares: the instance behind the plugin
// pointer, the thread check, and no exception let through.
#pragma once

#include <clap/plugin.h>

#include <memory>

#include "clap/ClapReverb.h"

namespace qo {

// What the host holds: the plugin record it calls through, and the instance behind it.
struct ClapInstance {
    clap_plugin_t plugin;
    std::unique_ptr<ClapReverb> reverb;
};

// Where the format has a function called: parameter flushes come on the audio thread while
// active, on the main thread otherwise.
enum class CallThread { main, audio, mainOrAudio, flushing };

inline ClapReverb* reverbOf(const clap_plugin_t* plugin)
{
    const auto* instance = plugin != nullptr ? static_cast<const ClapInstance*>(plugin->plugin_data) : nullptr;
    return instance != nullptr ? instance->reverb.get() : nullptr;
}

inline bool calledOn(const ClapReverb& reverb, CallThread thread)
{
    const HostThreads& threads = reverb.threads();
    switch (thread) {
    case CallThread::main: return threads.onMain();
    case CallThread::audio: return threads.onAudio();
    case CallThread::mainOrAudio: return threads.onMain() || threads.onAudio();
    case CallThread::flushing: return reverb.isActive() ? threads.onAudio() : threads.onMain();
    }
    return false;
}

// body(reverb) for a call on the right thread; `failure` for a call on the wrong one, without
// an instance, or one that threw.
template <class Result, class Body>
Result guarded(const clap_plugin_t* plugin, CallThread thread, Result failure, Body body) noexcept
{
    try {
        ClapReverb* reverb = reverbOf(plugin);
        if (reverb == nullptr || !calledOn(*reverb, thread))
            return failure;
        return body(*reverb);
    } catch (...) {
        return failure;
    }
}

template <class Body> void guarded(const clap_plugin_t* plugin, CallThread thread, Body body) noexcept
{
    guarded(plugin, thread, false, [&](ClapReverb& reverb) {
        body(reverb);
        return true;
    });
}

} // namespace qo
