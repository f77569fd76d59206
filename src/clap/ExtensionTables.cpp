// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clap/ExtensionTables.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>

#include <cstring>

#include "clap/CallGuard.h"
#include "clap/ClapExtensions.h"
#include "clap/ParamTable.h"
#include "clap/PortLayouts.h"

namespace qo {

namespace {

using P = const clap_plugin_t*;
// The thread that most of the callbacks below name when they go through guarded; flush and tail
// name their own.
constexpr CallThread kMain = CallThread::main;

// Audio ports and their layouts.

std::uint32_t portCount(P p, bool)
{
    // One port in each direction, so the input flag needs no name and the answer is the same for
    // both.
    return guarded(p, kMain, 0u, [](ClapReverb&) { return 1u; });
}

bool portInfo(P p, std::uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    // The channel count comes from the instance, so the same index describes a different input
    // once another layout has been selected.
    return guarded(p, kMain, false,
                   [&](ClapReverb& r) { return describeAudioPort(index, isInput, r.inputChannels(), info); });
}

// The record is filled by position, so the functions must stand in the order in which the format
// declares them.
const clap_plugin_audio_ports_t kAudioPorts = {portCount, portInfo};

std::uint32_t configCount(P p)
{
    // The layouts are the same for every instance; the lambda ignores the one it gets, but the
    // call still passes through the guard.
    return guarded(p, kMain, 0u, [](ClapReverb&) { return kPortConfigCount; });
}

bool configInfo(P p, std::uint32_t index, clap_audio_ports_config_t* config)
{
    return guarded(p, kMain, false, [&](ClapReverb&) { return describePortConfig(index, config); });
}

bool configSelect(P p, clap_id id)
{
    // selectPortConfig refuses an active instance, so a host has to deactivate before it changes
    // layout.
    return guarded(p, kMain, false, [&](ClapReverb& r) { return r.selectPortConfig(id); });
}

const clap_plugin_audio_ports_config_t kPortConfigs = {configCount, configInfo, configSelect};

// Parameters.

std::uint32_t paramCount(P p)
{
    return guarded(p, kMain, 0u, [](ClapReverb&) { return kParamCount; });
}

bool paramInfo(P p, std::uint32_t index, clap_param_info_t* info)
{
    // Describes the parameter from the fixed field table, so neither the loaded program nor the
    // editor affects the answer.
    return guarded(p, kMain, false, [&](ClapReverb&) { return describeParam(index, info); });
}

bool paramGet(P p, clap_id id, double* value)
{
    return guarded(p, kMain, false, [&](ClapReverb& r) { return r.paramValue(id, value); });
}

bool paramToText(P p, clap_id id, double value, char* display, std::uint32_t size)
{
    // Formats the value handed in, not the one the instance holds, so a host can ask for the text
    // of any point in the range.
    return guarded(p, kMain, false, [&](ClapReverb&) { return paramText(id, value, display, size); });
}

bool paramToValue(P p, clap_id id, const char* display, double* value)
{
    return guarded(p, kMain, false, [&](ClapReverb&) { return paramFromText(id, display, value); });
}

void paramFlush(P p, const clap_input_events_t* in, const clap_output_events_t* out)
{
    // The format has flush called on the audio thread while the plug-in is active and on the main
    // thread otherwise, so neither fixed rule would fit.
    guarded(p, CallThread::flushing, [&](ClapReverb& r) { r.flush(in, out); });
}

const clap_plugin_params_t kParams = {paramCount, paramInfo, paramGet, paramToText, paramToValue, paramFlush};

// State, latency and tail.

bool stateSave(P p, const clap_ostream_t* stream)
{
    return guarded(p, kMain, false, [&](ClapReverb& r) { return r.save(stream); });
}

bool stateLoad(P p, const clap_istream_t* stream)
{
    return guarded(p, kMain, false, [&](ClapReverb& r) { return r.load(stream); });
}

const clap_plugin_state_t kState = {stateSave, stateLoad};

std::uint32_t latency(P p)
{
    // Zero whatever the rate or layout, so nothing of the instance is read.
    return guarded(p, kMain, 0u, [](ClapReverb&) { return 0u; });
}

const clap_plugin_latency_t kLatency = {latency};

std::uint32_t tail(P p)
{
    // Allowed on both threads: tellTailChange calls the host from within process, and the host may
    // ask for the new length right there.
    return guarded(p, CallThread::mainOrAudio, 0u, [](ClapReverb& r) { return r.tailSamples(); });
}

const clap_plugin_tail_t kTail = {tail};

// The editor and its timer.

bool guiSupported(P p, const char* api, bool floating)
{
    return guarded(p, kMain, false, [&](ClapReverb& r) { return r.editor().supports(api, floating); });
}

bool guiPreferred(P p, const char** api, bool* floating)
{
    return guarded(p, kMain, false, [&](ClapReverb&) {
        // Both pointers are tested before either is written, so a refusal leaves the host's
        // variables as they were.
        if (api == nullptr || floating == nullptr)
            return false;
        *api = CLAP_WINDOW_API_X11;
        *floating = false;
        return true;
    });
}

bool guiCreate(P p, const char* api, bool floating)
{
    return guarded(p, kMain, false, [&](ClapReverb& r) { return r.editor().create(api, floating); });
}

void guiDestroy(P p)
{
    guarded(p, kMain, [](ClapReverb& r) { r.editor().destroy(); });
}

// X11 sizes in pixels: the host's factor picks the editor's scale for its next opening.
bool guiSetScale(P p, double factor)
{
    // The factor is captured by value and passed on as it came; whether it is accepted is the
    // editor's answer.
    return guarded(p, kMain, false, [factor](ClapReverb& r) { return r.editor().setScale(factor); });
}

bool guiGetSize(P p, std::uint32_t* width, std::uint32_t* height)
{
    return guarded(p, kMain, false, [&](ClapReverb& r) { return r.editor().size(width, height); });
}

// Agrees with guiSetSize, which accepts only the present size: there are no resize hints to give
// and no nearby size to offer.
bool guiCanResize(P) { return false; }

bool guiResizeHints(P, clap_gui_resize_hints_t*) { return false; }

bool guiAdjustSize(P, std::uint32_t*, std::uint32_t*) { return false; }

// The panel has one size: a request for it is met, any other refused.
bool guiSetSize(P p, std::uint32_t width, std::uint32_t height)
{
    return guarded(p, kMain, false, [&](ClapReverb& r) {
        std::uint32_t w = 0, h = 0;
        // The result of size is tested first: w and h start at 0, and without that test a request
        // for 0 by 0 could match them when no size is known.
        return r.editor().size(&w, &h) && w == width && h == height;
    });
}

bool guiSetParent(P p, const clap_window_t* window)
{
    return guarded(p, kMain, false, [&](ClapReverb& r) { return r.editor().attach(window); });
}

// A transient parent and a suggested title concern floating windows, while guiPreferred asks for
// an embedded one; hence the refusal here and the empty body below.
bool guiSetTransient(P, const clap_window_t*) { return false; }

void guiSuggestTitle(P, const char*) {}

// The editor lives inside the host's window, which the host shows and hides.
bool guiShowOrHide(P p)
{
    return guarded(p, kMain, false, [](ClapReverb& r) { return r.editor().created(); });
}

// The last two places are show and hide. Both take the same function, which only reports whether
// an editor has been created.
const clap_plugin_gui_t kGui = {guiSupported, guiPreferred,    guiCreate,       guiDestroy,    guiSetScale,
                                guiGetSize,   guiCanResize,    guiResizeHints,  guiAdjustSize, guiSetSize,
                                guiSetParent, guiSetTransient, guiSuggestTitle, guiShowOrHide, guiShowOrHide};

void onTimer(P p, clap_id id)
{
    guarded(p, kMain, [&](ClapReverb& r) { r.editor().onTimer(id); });
}

const clap_plugin_timer_support_t kTimerSupport = {onTimer};

// The table is untyped because each extension has a record of its own. The host casts it back by
// the id, so an id paired with the wrong table would make it call through the wrong layout.
struct Extension {
    const char* id;
    const void* table;
};

// Everything here is constant and lives as long as the library, so a table the host has fetched
// does not depend on any one instance.
const Extension kExtensions[] = {
    {CLAP_EXT_AUDIO_PORTS, &kAudioPorts},
    {CLAP_EXT_AUDIO_PORTS_CONFIG, &kPortConfigs},
    {CLAP_EXT_PARAMS, &kParams},
    {CLAP_EXT_STATE, &kState},
    {CLAP_EXT_LATENCY, &kLatency},
    {CLAP_EXT_TAIL, &kTail},
    {CLAP_EXT_GUI, &kGui},
    {CLAP_EXT_TIMER_SUPPORT, &kTimerSupport},
};

} // namespace

const void* clapExtension(const char* id)
{
    if (id == nullptr)
        return nullptr;
    for (const Extension& extension : kExtensions) {
        // Compared by content, since the host's id string normally lies at another address than
        // the one in the table.
        if (std::strcmp(extension.id, id) == 0)
            return extension.table;
    }
    return nullptr;
}

} // namespace qo
