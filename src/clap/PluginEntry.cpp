// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The binary's one exported name: the entry a host finds, its plug-in factory and the one
// plug-in it describes. The first init attaches what drawing needs, the last deinit lets it go,
// as the other binaries with the editor do at load and unload.
#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <cstring>
#include <mutex>

#include "clap/InstanceCallbacks.h"
#include "controls/Toolkit.h"
#include "program/PluginIdentity.h"
#include "program/PluginVersion.h"

namespace qo {

namespace {

constexpr const char* kFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_REVERB,
                                     CLAP_PLUGIN_FEATURE_STEREO, CLAP_PLUGIN_FEATURE_MONO, nullptr};

const clap_plugin_descriptor_t kDescriptor = {
    CLAP_VERSION_INIT,
    "org.qo-reverb.QoReverb",
    kPluginName,
    kVendorName,
    "",
    "",
    "",
    kVersionString,
    "Stereo reverb",
    const_cast<const char**>(kFeatures),
};

std::mutex initLock;
int initCount = 0;

bool initialised()
{
    std::lock_guard<std::mutex> hold(initLock);
    return initCount > 0;
}

bool entryInit(const char*)
{
    try {
        std::lock_guard<std::mutex> hold(initLock);
        if (initCount++ == 0)
            attachDrawingModule();
        return true;
    } catch (...) {
        return false;
    }
}

void entryDeinit()
{
    try {
        std::lock_guard<std::mutex> hold(initLock);
        if (initCount > 0 && --initCount == 0)
            toolkitDetach();
    } catch (...) {
    }
}

std::uint32_t pluginCount(const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* pluginDescriptor(const clap_plugin_factory_t*, std::uint32_t index)
{
    return index == 0 ? &kDescriptor : nullptr;
}

const clap_plugin_t* createPlugin(const clap_plugin_factory_t*, const clap_host_t* host, const char* id)
{
    try {
        if (host == nullptr || host->get_extension == nullptr || !clap_version_is_compatible(host->clap_version) ||
            id == nullptr || std::strcmp(id, kDescriptor.id) != 0 || !initialised())
            return nullptr;
        return makeClapInstance(&kDescriptor, host);
    } catch (...) {
        return nullptr;
    }
}

const clap_plugin_factory_t kFactory = {pluginCount, pluginDescriptor, createPlugin};

const void* factory(const char* id)
{
    return id != nullptr && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &kFactory : nullptr;
}

} // namespace

} // namespace qo

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {CLAP_VERSION_INIT, qo::entryInit, qo::entryDeinit,
                                                               qo::factory};
