// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The DSP binary's one exported name: the descriptors a host finds by the plug-ins' URIs, the
// mono form first and the stereo-input form second. Every entry point forwards to the instance
// and lets nothing escape into the host.
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>
#include <iterator>

#include "lv2/ReverbPlugin.h"

namespace qo {

namespace {

ReverbPlugin* pluginOf(LV2_Handle instance) { return static_cast<ReverbPlugin*>(instance); }

// The descriptor's URI tells the stereo-input form from the mono one.
LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char*, const LV2_Feature* const* features)
{
    return ReverbPlugin::create(rate, features, std::strcmp(descriptor->URI, kStereoPluginUri) == 0);
}

void connectPort(LV2_Handle instance, std::uint32_t port, void* data) { pluginOf(instance)->connect(port, data); }

void activate(LV2_Handle instance) { pluginOf(instance)->activate(); }

void run(LV2_Handle instance, std::uint32_t frames) { pluginOf(instance)->run(frames); }

// There is nothing to stop here: the tail is cleared by the next activate instead.
void deactivate(LV2_Handle) {}

// The instance owns its effect, so this one delete frees both.
void cleanup(LV2_Handle instance) { delete pluginOf(instance); }

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t,
                      const LV2_Feature* const*)
{
    // The host calls through a C interface, so an exception must end here; it is reported as lack
    // of space.
    try {
        return pluginOf(instance)->save(store, handle);
    } catch (...) {
        return LV2_STATE_ERR_NO_SPACE;
    }
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         std::uint32_t, const LV2_Feature* const*)
{
    try {
        return pluginOf(instance)->restore(retrieve, handle);
    } catch (...) {
        return LV2_STATE_ERR_NO_SPACE;
    }
}

const LV2_State_Interface kStateInterface = {save, restore};

const void* extensionData(const char* uri)
{
    // A host asks for each extension by URI, and null means unsupported; only the state interface
    // is answered.
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

const LV2_Descriptor kDescriptors[] = {
    {kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData},
    {kStereoPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData},
};

} // namespace

} // namespace qo

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(std::uint32_t index)
{
    return index < std::size(qo::kDescriptors) ? &qo::kDescriptors[index] : nullptr;
}
