// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A small host for tests: loads a plug-in library with dlopen and drives it only through what a
// host sees, the exported entry point, the record's dispatcher and its routines.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/AEffect.h"
#include "host/ScopedSettings.h"

namespace qo::test {

// One load of the library; destroying it unloads the library when nothing else holds it.
class PluginLibrary {
public:
    explicit PluginLibrary(const char* path = QO_PLUGIN_PATH)
    {
        // The library reads its settings file as it loads: tests must never reach the user's.
        EXPECT_NE(std::getenv("QOREVERB_SETTINGS"), nullptr) << "set up a ScopedSettings first";
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr) << dlerror();
    }
    ~PluginLibrary()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    PluginEntry entry(const char* name = "VSTPluginMain") const
    {
        return handle != nullptr ? reinterpret_cast<PluginEntry>(dlsym(handle, name)) : nullptr;
    }
    void* symbol(const char* name) const { return handle != nullptr ? dlsym(handle, name) : nullptr; }
    static bool isLoaded(const char* path = QO_PLUGIN_PATH)
    {
        void* probe = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
        if (probe != nullptr)
            dlclose(probe);
        return probe != nullptr;
    }

private:
    void* handle = nullptr;
};

struct AutomationCall {
    std::int32_t index;
    float value;
};

// What the host callback answers and what it was told, per plug-in instance.
struct HostState {
    std::intptr_t version = 2400;
    std::vector<AutomationCall> automation;
    int versionQueries = 0;
};

class HostCallbacks {
public:
    // The state that answers calls from an effect not known yet (the calls made inside main).
    static HostState*& constructing()
    {
        static HostState* state = nullptr;
        return state;
    }
    static std::map<AEffect*, HostState*>& known()
    {
        static std::map<AEffect*, HostState*> states;
        return states;
    }

    static std::intptr_t callback(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t, void*,
                                  float opt)
    {
        auto found = known().find(effect);
        HostState* state = found != known().end() ? found->second : constructing();
        if (state == nullptr)
            return 0;
        if (opcode == audioMasterVersion) {
            ++state->versionQueries;
            return state->version;
        }
        if (opcode == audioMasterAutomate)
            state->automation.push_back({index, opt});
        return 0;
    }
};

// One effect instance made through the entry point, closed with effClose when destroyed.
class PluginInstance {
public:
    explicit PluginInstance(const PluginLibrary& library, std::intptr_t hostVersion = 2400,
                            const char* entryName = "VSTPluginMain")
    {
        host.version = hostVersion;
        PluginEntry entry = library.entry(entryName);
        EXPECT_NE(entry, nullptr);
        if (entry == nullptr)
            return;
        HostCallbacks::constructing() = &host;
        effect = entry(&HostCallbacks::callback);
        HostCallbacks::constructing() = nullptr;
        if (effect != nullptr)
            HostCallbacks::known()[effect] = &host;
    }
    ~PluginInstance() { close(); }
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    std::intptr_t close()
    {
        if (effect == nullptr)
            return 0;
        std::intptr_t answer = dispatch(effClose);
        HostCallbacks::known().erase(effect);
        effect = nullptr;
        return answer;
    }

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr,
                           float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    void setParameter(std::int32_t index, float value) { effect->setParameter(effect, index, value); }
    float getParameter(std::int32_t index) { return effect->getParameter(effect, index); }
    std::int32_t flags() const { return effect->flags; }

    std::string programName()
    {
        char buffer[512];
        std::memset(buffer, 0x55, sizeof buffer);
        dispatch(effGetProgramName, 0, 0, buffer);
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    }
    void setProgramName(const std::string& name) { dispatch(effSetProgramName, 0, 0, const_cast<char*>(name.c_str())); }
    void setProgram(std::intptr_t program) { dispatch(effSetProgram, 0, program); }

    // A copy of the block the plug-in hands over (a host must copy it before the next request).
    std::vector<unsigned char> chunk(bool preset)
    {
        void* data = nullptr;
        std::intptr_t size = dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
        if (data == nullptr || size <= 0)
            return {};
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    }
    std::intptr_t setChunk(std::vector<unsigned char> bytes, bool preset)
    {
        return dispatch(effSetChunk, preset ? 1 : 0, static_cast<std::intptr_t>(bytes.size()), bytes.data());
    }

    // Runs the accumulating routine on one mono input into two outputs that start as given.
    void process(const std::vector<float>& input, std::vector<float>& left, std::vector<float>& right)
    {
        runRoutine(effect->process, input, left, right);
    }
    void processReplacing(const std::vector<float>& input, std::vector<float>& left, std::vector<float>& right)
    {
        runRoutine(effect->processReplacing, input, left, right);
    }

    void startAudio(float rate = 44100.0f, std::intptr_t blockSize = 512)
    {
        dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(effSetBlockSize, 0, blockSize);
        dispatch(effMainsChanged, 0, 1);
    }

    AEffect* effect = nullptr;
    HostState host;

private:
    void runRoutine(ProcessRoutine routine, const std::vector<float>& input, std::vector<float>& left,
                    std::vector<float>& right)
    {
        std::vector<float> in = input;
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {left.data(), right.data()};
        routine(effect, inputs, outputs, static_cast<std::int32_t>(input.size()));
    }
};

} // namespace qo::test
