// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The host's side of an LV2 test: the bundle found through lilv on LV2_PATH as a host finds it,
// a URID map, and an instance with its ports on buffers of the test's own, run block by block.
// The state interface is driven directly, so a test can hand it any bytes of any type.
#pragma once

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lv2/PortLayout.h"

namespace qo::test {

// Hosts the plug-in inside the test process. Lv2World loads the bundle once and holds the URID
// map, the log and the feature list that Lv2Instance::make passes to each instance. An instance
// connects its control ports to its own array when constructed; a test then activates it and calls
// run(), which connects the audio buffers anew for each block. Preset values arrive in the same
// array through setValue, while save() and restore() call the plug-in's state interface with a
// StoredState as the handle.
class UridMap {
public:
    LV2_URID map(const char* uri)
    {
        // Ids start at 1 because LV2 reserves 0 for "no URID". A known URI keeps its id: the first
        // two URIs get 1 and 2, and asking for the first again answers 1.
        auto [it, added] = ids.try_emplace(uri, LV2_URID(ids.size() + 1));
        return it->second;
    }
    LV2_URID_Map* feature() { return &lv2; }

private:
    static LV2_URID mapEntry(LV2_URID_Map_Handle self, const char* uri)
    {
        return static_cast<UridMap*>(self)->map(uri);
    }
    std::map<std::string, LV2_URID> ids;
    // Holds the address of this very object, so a copied or moved map would still lead back to the
    // original.
    LV2_URID_Map lv2 = {this, mapEntry};
};

// One lilv world for a test program: the build tree's bundle alone on LV2_PATH.
class Lv2World {
public:
    static Lv2World& get()
    {
        static Lv2World world;
        return world;
    }
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    const LilvPlugin* stereoPlugin = nullptr;
    UridMap uris;
    LV2_Feature mapFeature = {LV2_URID__map, uris.feature()};
    // What the plug-in told the host's log, one line each.
    std::vector<std::string> logged;
    LV2_Log_Log log = {this, logPrintf, logVprintf};
    LV2_Feature logFeature = {LV2_LOG__log, &log};
    const LV2_Feature* features[3] = {&mapFeature, &logFeature, nullptr};

    // The factory presets, in the factory table's order by their labels, as lilv relates them to
    // `of` (the mono form unless told).
    std::vector<const LilvNode*> presets(const std::vector<std::string>& names, const LilvPlugin* of = nullptr)
    {
        std::vector<const LilvNode*> ordered(names.size(), nullptr);
        LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
        LilvNode* label = lilv_new_uri(world, LILV_NS_RDFS "label");
        lilv_nodes_free(related);
        related = lilv_plugin_get_related(of != nullptr ? of : plugin, presetClass);
        LILV_FOREACH(nodes, i, related)
        {
            const LilvNode* preset = lilv_nodes_get(related, i);
            lilv_world_load_resource(world, preset);
            LilvNodes* labels = lilv_world_find_nodes(world, preset, label, nullptr);
            if (labels != nullptr && lilv_nodes_size(labels) == 1) {
                std::string text = lilv_node_as_string(lilv_nodes_get_first(labels));
                for (std::size_t k = 0; k < names.size(); ++k)
                    if (names[k] == text)
                        ordered[k] = preset;
            }
            lilv_nodes_free(labels);
        }
        lilv_node_free(label);
        lilv_node_free(presetClass);
        return ordered;
    }
    std::size_t presetCount() const { return related != nullptr ? lilv_nodes_size(related) : 0; }

private:
    Lv2World()
    {
        setenv("LV2_PATH", QO_LV2_PATH, 1);
        world = lilv_world_new();
        lilv_world_load_all(world);
        plugin = byUri(kPluginUri);
        stereoPlugin = byUri(kStereoPluginUri);
    }
    const LilvPlugin* byUri(const char* text)
    {
        LilvNode* uri = lilv_new_uri(world, text);
        const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        return found;
    }
    ~Lv2World()
    {
        lilv_nodes_free(related);
        lilv_world_free(world);
    }
    static int logVprintf(LV2_Log_Handle self, LV2_URID, const char* format, va_list args)
    {
        char line[512];
        int n = std::vsnprintf(line, sizeof line, format, args);
        static_cast<Lv2World*>(self)->logged.emplace_back(line);
        return n;
    }
    static int logPrintf(LV2_Log_Handle self, LV2_URID type, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        int n = logVprintf(self, type, format, args);
        va_end(args);
        return n;
    }
    LilvNodes* related = nullptr;
};

// The state property as the plug-in stored it, or as a test hands it back.
struct StoredState {
    LV2_URID key = 0;
    std::vector<unsigned char> bytes;
    LV2_URID type = 0;
    std::uint32_t flags = 0;
    // False makes retrieve() report the property as missing, which differs from a property that is
    // present with no bytes.
    bool present = true;
};

class Lv2Instance {
public:
    // Null when the plug-in refuses the rate. `of` is the mono form unless told; `features`, the
    // world's map and log unless told.
    static std::unique_ptr<Lv2Instance> make(double rate, const LilvPlugin* of = nullptr,
                                             const LV2_Feature* const* features = nullptr)
    {
        Lv2World& w = Lv2World::get();
        const LilvPlugin* plugin = of != nullptr ? of : w.plugin;
        LilvInstance* instance = lilv_plugin_instantiate(plugin, rate, features != nullptr ? features : w.features);
        if (instance == nullptr)
            return nullptr;
        return std::unique_ptr<Lv2Instance>(new Lv2Instance(instance, plugin));
    }
    ~Lv2Instance() { lilv_instance_free(instance); }
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    LilvInstance* instance;
    // The plug-in holds the addresses of these elements, so an instance must stay where it is; a
    // changed value is seen at the next run().
    float ports[lv2port::kPortCount] = {}; // the control inputs and the meters

    void setField(int field, float value) { ports[lv2port::ofField(field)] = value; }
    void activate() { lilv_instance_activate(instance); }
    // The ports a preset sets, as a host applies it.
    void applyPreset(const LilvNode* preset)
    {
        Lv2World& w = Lv2World::get();
        LilvState* state = lilv_state_new_from_world(w.world, w.uris.feature(), preset);
        ASSERT_NE(state, nullptr);
        lilv_state_restore(state, instance, setValue, this, 0, nullptr);
        lilv_state_free(state);
    }
    void run(const float* in, float* left, float* right, std::uint32_t frames)
    {
        lilv_instance_connect_port(instance, lv2port::kInput, const_cast<float*>(in));
        lilv_instance_connect_port(instance, lv2port::kLeftOutput, left);
        lilv_instance_connect_port(instance, lv2port::kRightOutput, right);
        lilv_instance_run(instance, frames);
    }
    // The stereo form's block: both inputs.
    void runStereo(const float* inLeft, const float* inRight, float* left, float* right, std::uint32_t frames)
    {
        lilv_instance_connect_port(instance, lv2port::kRightInput, const_cast<float*>(inRight));
        run(inLeft, left, right, frames);
    }

    LV2_State_Status save(StoredState& into)
    {
        auto* state = stateInterface();
        return state->save(instance->lv2_handle, store, &into, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    }
    LV2_State_Status restore(StoredState& from)
    {
        return stateInterface()->restore(instance->lv2_handle, retrieve, &from, 0, nullptr);
    }

private:
    // The control ports start at their defaults, as a host sets them.
    Lv2Instance(LilvInstance* instance, const LilvPlugin* plugin) : instance(instance)
    {
        std::vector<float> defaults(lilv_plugin_get_num_ports(plugin), 0.0f);
        lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
        for (std::uint32_t port = lv2port::kFirstControl; port < lv2port::kPortCount; ++port) {
            ports[port] = std::isnan(defaults[port]) ? 0.0f : defaults[port];
            lilv_instance_connect_port(instance, port, &ports[port]);
        }
    }
    const LV2_State_Interface* stateInterface()
    {
        return static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    }
    static void setValue(const char* symbol, void* self, const void* value, std::uint32_t size, std::uint32_t type)
    {
        Lv2World& w = Lv2World::get();
        LilvNode* name = lilv_new_string(w.world, symbol);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(w.plugin, name);
        lilv_node_free(name);
        ASSERT_NE(port, nullptr) << symbol;
        ASSERT_EQ(type, w.uris.map(LV2_ATOM__Float)) << symbol;
        ASSERT_EQ(size, sizeof(float));
        std::memcpy(&static_cast<Lv2Instance*>(self)->ports[lilv_port_get_index(w.plugin, port)], value, sizeof(float));
    }
    static LV2_State_Status store(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                                  std::uint32_t type, std::uint32_t flags)
    {
        auto* into = static_cast<StoredState*>(handle);
        const auto* bytes = static_cast<const unsigned char*>(value);
        *into = {key, std::vector<unsigned char>(bytes, bytes + size), type, flags, true};
        return LV2_STATE_SUCCESS;
    }
    static const void* retrieve(LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                                std::uint32_t* flags)
    {
        auto* from = static_cast<StoredState*>(handle);
        if (!from->present || key != from->key)
            return nullptr;
        *size = from->bytes.size();
        *type = from->type;
        *flags = from->flags;
        static const unsigned char kNothing = 0; // an empty property is still a property
        return from->bytes.empty() ? &kNothing : from->bytes.data();
    }
};

} // namespace qo::test
