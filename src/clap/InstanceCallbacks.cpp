// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clap/InstanceCallbacks.h"

#include <new>

#include "clap/CallGuard.h"
#include "clap/ExtensionTables.h"

namespace qo {

namespace {

using P = const clap_plugin_t*;

bool init(P p)
{
    // Does not use guarded: the thread check is only found by the init call below, and until then
    // onMain answers true for any thread.
    try {
        ClapReverb* reverb = reverbOf(p);
        if (reverb == nullptr)
            return false;
        reverb->init();
        return reverb->threads().onMain();
    } catch (...) {
        return false;
    }
}

// Refused off the main thread: an instance left alone is better than one freed under a call.
void destroy(P p)
{
    try {
        ClapReverb* reverb = reverbOf(p);
        // Frees the whole ClapInstance, which holds both the effect and the record `p` points to,
        // so nothing may touch `p` afterwards.
        if (reverb != nullptr && calledOn(*reverb, CallThread::main))
            delete static_cast<ClapInstance*>(p->plugin_data);
    } catch (...) {
    }
}

// The smallest block size is left unnamed because only the largest one sizes a buffer.
bool activate(P p, double rate, std::uint32_t, std::uint32_t maxFrames)
{
    return guarded(p, CallThread::main, false, [&](ClapReverb& r) { return r.activate(rate, maxFrames); });
}

void deactivate(P p)
{
    guarded(p, CallThread::main, [](ClapReverb& r) { r.deactivate(); });
}

bool startProcessing(P p)
{
    return guarded(p, CallThread::audio, false, [](ClapReverb& r) { return r.startProcessing(); });
}

void stopProcessing(P p)
{
    guarded(p, CallThread::audio, [](ClapReverb& r) { r.stopProcessing(); });
}

void reset(P p)
{
    guarded(p, CallThread::audio, [](ClapReverb& r) { r.reset(); });
}

clap_process_status process(P p, const clap_process_t* block)
{
    // The braces turn the constant into clap_process_status, so both branches of the lambda and
    // the value given to guarded share one type.
    return guarded(p, CallThread::audio, clap_process_status{CLAP_PROCESS_ERROR}, [&](ClapReverb& r) {
        return block != nullptr ? r.process(*block) : clap_process_status{CLAP_PROCESS_ERROR};
    });
}

// Names no thread, as the format lets extensions be asked for on any; the tables are constant, and
// only the presence of an instance is tested.
const void* extension(P p, const char* id) { return reverbOf(p) != nullptr ? clapExtension(id) : nullptr; }

void onMainThread(P) {}

} // namespace

const clap_plugin_t* makeClapInstance(const clap_plugin_descriptor_t* descriptor, const clap_host_t* host) noexcept
{
    std::unique_ptr<ClapReverb> reverb = ClapReverb::create(host);
    if (!reverb)
        return nullptr;
    // plugin_data starts as null because the instance's address is not known until new returns. If
    // new fails, the local pointer still owns the effect and frees it.
    auto* instance =
        new (std::nothrow) ClapInstance{{descriptor, nullptr, init, destroy, activate, deactivate, startProcessing,
                                         stopProcessing, reset, process, extension, onMainThread},
                                        std::move(reverb)};
    if (instance == nullptr)
        return nullptr;
    instance->plugin.plugin_data = instance;
    // Ownership passes to the host with this pointer; only destroy gives the memory back.
    return &instance->plugin;
}

} // namespace qo
