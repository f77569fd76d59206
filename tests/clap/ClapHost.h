// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A small CLAP host for tests: loads QoReverb.clap with dlopen, finds its entry and factory as
// a host does, and drives an instance only through the format's function pointers. The host
// side records what the plug-in asks of it and can play a host with or without each extension.
#pragma once

#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

#include "clap/ClapExtensions.h"

namespace qo::test {

using Bytes = std::vector<unsigned char>;

// One load of the binary, initialised through its entry; deinitialised and unloaded when gone.
class ClapLibrary {
public:
    // Expectations rather than assertions, as a fatal gtest assertion cannot return from a
    // constructor. After a failure the object stays half made, and `initialised` tells factory()
    // and the destructor how far it got.
    explicit ClapLibrary(const char* path = QO_CLAP_PATH)
    {
        // RTLD_NOW resolves the symbols here, so one that is missing fails the load and not some
        // later call. RTLD_LOCAL keeps the binary's symbols out of the lookups of libraries loaded
        // after it.
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr) << dlerror();
        if (handle == nullptr)
            return;
        entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
        EXPECT_NE(entry, nullptr);
        // init runs only when the symbol was found, and its answer decides whether deinit is owed.
        initialised = entry != nullptr && entry->init(path);
        EXPECT_TRUE(initialised);
    }
    // deinit comes before dlclose because `entry` points into the loaded binary. It is skipped
    // when init failed or never ran, while the handle is closed whenever dlopen gave one.
    ~ClapLibrary()
    {
        if (initialised)
            entry->deinit();
        if (handle != nullptr)
            dlclose(handle);
    }
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    // Null when the binary did not load or its init refused, so callers check before they use it.
    const clap_plugin_factory_t* factory() const
    {
        return initialised ? static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID))
                           : nullptr;
    }

    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    bool initialised = false;
};

// The host's side of one instance: which extensions it offers, and what it was asked.
class TestHost {
public:
    // The static callbacks get only a clap_host_t, and host_data is their way back to this object.
    TestHost() { host.host_data = this; }
    // A copy's host_data would still name the original, and its callbacks would record there.
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // What the host offers.
    bool offersParams = true;
    // The offers are read each time the plug-in asks for an extension. Set them before the
    // instance is made: a change afterwards does not take back a pointer already handed out.
    bool offersTimers = true;
    bool offersThreadCheck = false;
    // Both hold by default, since the tests call main-thread and audio-thread functions from one
    // thread. A test clears one to play a call from the wrong thread; this matters only while
    // offersThreadCheck is set.
    bool onMainThread = true;
    bool onAudioThread = true;

    // What it was asked.
    std::vector<clap_param_rescan_flags> rescans;
    int flushRequests = 0;
    int tailChanges = 0;
    // Unregistering erases the entry, so an empty map means that each timer registered here was
    // given back.
    std::map<clap_id, std::uint32_t> timers; // id -> period
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;

    // Filled in the order of clap_host_t: version, host_data (null until the constructor sets it),
    // four strings, get_extension, then the requests for a restart, for processing and for a
    // main-thread callback.
    clap_host_t host = {CLAP_VERSION_INIT, nullptr, "qo test host", "Qo Reverb", "", "1",
                        extension,         request, request,        request};

private:
    static TestHost& of(const clap_host_t* h) { return *static_cast<TestHost*>(h->host_data); }
    // Stands for all three requests. They are dropped, so a test that relies on a callback has to
    // make the call itself.
    static void request(const clap_host_t*) {}

    static void rescan(const clap_host_t* h, clap_param_rescan_flags flags) { of(h).rescans.push_back(flags); }
    static void clear(const clap_host_t*, clap_id, clap_param_clear_flags) {}
    static void requestFlush(const clap_host_t* h) { ++of(h).flushRequests; }
    static void tailChanged(const clap_host_t* h) { ++of(h).tailChanges; }
    static bool isMain(const clap_host_t* h) { return of(h).onMainThread; }
    static bool isAudio(const clap_host_t* h) { return of(h).onAudioThread; }
    // Fires nothing: it only records the period. A test plays the timer by calling on_timer with
    // the ids in `timers`.
    static bool registerTimer(const clap_host_t* h, std::uint32_t period, clap_id* id)
    {
        // Shared by all hosts in the program, so two hosts never hand out the same id: if the
        // first timer of one gets 100, the first of the next gets 101 or more.
        static clap_id next = 100;
        *id = next++;
        of(h).timers[*id] = period;
        return true;
    }
    // erase counts what it removed, so an unknown id, or one given back twice, answers false.
    static bool unregisterTimer(const clap_host_t* h, clap_id id) { return of(h).timers.erase(id) == 1; }
    static void hintsChanged(const clap_host_t*) {}
    // Grants the request but resizes nothing and does not call set_size; the test reads the size
    // asked for from the list.
    static bool requestResize(const clap_host_t* h, std::uint32_t width, std::uint32_t height)
    {
        of(h).resizeRequests.push_back({width, height});
        return true;
    }
    static bool requestShowOrHide(const clap_host_t*) { return false; }
    static void closed(const clap_host_t*, bool) {}

    // Ids are compared as text, since the plug-in's strings lie in another binary at other
    // addresses.
    static const void* extension(const clap_host_t* h, const char* id)
    {
        // The tables are static and hold no host state, so a pointer handed out stays valid
        // whatever becomes of the TestHost. Each function finds its host through the clap_host_t
        // it is given.
        static const clap_host_params_t params = {rescan, clear, requestFlush};
        static const clap_host_thread_check_t threadCheck = {isMain, isAudio};
        static const clap_host_timer_support_t timerSupport = {registerTimer, unregisterTimer};
        static const clap_host_gui_t gui = {hintsChanged, requestResize, requestShowOrHide, requestShowOrHide, closed};
        static const clap_host_tail_t tail = {tailChanged};
        const TestHost& self = of(h);
        if (std::strcmp(id, CLAP_EXT_PARAMS) == 0 && self.offersParams)
            return &params;
        if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0 && self.offersThreadCheck)
            return &threadCheck;
        if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0 && self.offersTimers)
            return &timerSupport;
        // The gui and tail extensions have no switch: each host offers them.
        if (std::strcmp(id, CLAP_EXT_GUI) == 0)
            return &gui;
        if (std::strcmp(id, CLAP_EXT_TAIL) == 0)
            return &tail;
        // Null is the format's answer for an extension the host lacks, a switched-off one
        // included.
        return nullptr;
    }
};

// Parameter changes for one block, in time order.
class EventList {
public:
    // Appends in call order and sorts nothing. `time` is the sample offset in the block; callers
    // give rising times, except where a test wants a careless host.
    void value(clap_id id, double value, std::uint32_t time = 0)
    {
        clap_event_param_value_t e{};
        e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        e.param_id = id;
        // -1 is the format's wildcard: the value is meant for the parameter as a whole, not for
        // one note, port, channel or key.
        e.note_id = -1;
        e.port_index = e.channel = e.key = -1;
        e.value = value;
        events.push_back(e);
    }
    // Public so that a test can spoil an event after adding it. get() hands out pointers into this
    // vector, so nothing may be added while the plug-in is reading the list.
    std::vector<clap_event_param_value_t> events;
    // Holds this object's own address: pass the EventList by pointer or reference, as the list in
    // a copy would go on reading the original.
    clap_input_events_t list = {this, size, get};

private:
    static std::uint32_t size(const clap_input_events_t* l)
    {
        return std::uint32_t(static_cast<EventList*>(l->ctx)->events.size());
    }
    // The header is the event's first member, so its address is also that of the whole event. An
    // index past the end gets null.
    static const clap_event_header_t* get(const clap_input_events_t* l, std::uint32_t i)
    {
        auto& events = static_cast<EventList*>(l->ctx)->events;
        return i < events.size() ? &events[i].header : nullptr;
    }
};

// What the plug-in sent the host.
struct SentEvent {
    std::uint16_t type;
    std::uint32_t time;
    clap_id id;
    double value; // for a value event
    // Lets a test compare a whole list of sent events at once; values must match exactly.
    bool operator==(const SentEvent&) const = default;
};

// Copies what the plug-in sends into plain records, so nothing here points at the plug-in's events
// once push returns.
class OutputList {
public:
    // push_back may allocate inside process(). A test that counts allocations reserves room first.
    std::vector<SentEvent> sent;
    clap_output_events_t list = {this, push};

private:
    static bool push(const clap_output_events_t* l, const clap_event_header_t* e)
    {
        auto& sent = static_cast<OutputList*>(l->ctx)->sent;
        // An event of another type than a value is read as a gesture and kept with the value 0.
        if (e->type == CLAP_EVENT_PARAM_VALUE) {
            const auto* v = reinterpret_cast<const clap_event_param_value_t*>(e);
            sent.push_back({e->type, e->time, v->param_id, v->value});
        } else {
            const auto* g = reinterpret_cast<const clap_event_param_gesture_t*>(e);
            sent.push_back({e->type, e->time, g->param_id, 0.0});
        }
        // The host's queue is never full.
        return true;
    }
};

// A stream over bytes that moves at most `step` bytes a call and fails (answers -1) once
// `failAfter` bytes have gone through.
struct StreamShape {
    // SIZE_MAX sets no limit, so a default shape moves whatever is asked and never fails.
    std::size_t step = SIZE_MAX;
    std::size_t failAfter = SIZE_MAX;
};

// Holds its own copy of the bytes, so a test may pass a temporary. `at` counts what has been read.
class ReadStream {
public:
    ReadStream(Bytes bytes, StreamShape shape = {}) : bytes(std::move(bytes)), shape(shape) {}
    Bytes bytes;
    StreamShape shape;
    std::size_t at = 0;
    clap_istream_t stream = {this, read};

private:
    static std::int64_t read(const clap_istream_t* s, void* buffer, std::uint64_t size)
    {
        auto& self = *static_cast<ReadStream*>(s->ctx);
        // Checked only as a call begins, so a read may pass the limit. With step 7 and failAfter
        // 200, full reads start at 0, 7 and so on to 196; that one ends at 203 and the next
        // answers -1. A limit of 0 fails the first call.
        if (self.at >= self.shape.failAfter)
            return -1;
        // The smallest of what is asked, the step and what remains. At the end this is 0, which is
        // how the format marks the end of a stream.
        const std::size_t n = std::min<std::uint64_t>({size, self.shape.step, self.bytes.size() - self.at});
        // An empty vector may have a null data(), which memcpy must not be given even for no
        // bytes.
        if (n > 0)
            std::memcpy(buffer, self.bytes.data() + self.at, n);
        self.at += n;
        return std::int64_t(n);
    }
};

// Keeps what the plug-in writes, also when a later call fails.
class WriteStream {
public:
    explicit WriteStream(StreamShape shape = {}) : shape(shape) {}
    Bytes bytes;
    StreamShape shape;
    clap_ostream_t stream = {this, write};

private:
    static std::int64_t write(const clap_ostream_t* s, const void* buffer, std::uint64_t size)
    {
        auto& self = *static_cast<WriteStream*>(s->ctx);
        // The size so far is the count, again checked as a call begins: with step 4 and failAfter
        // 10, full writes reach 4, 8 and 12 bytes, and the fourth call answers -1.
        if (self.bytes.size() >= self.shape.failAfter)
            return -1;
        // May take less than was offered; the plug-in has to come back with the rest.
        const std::size_t n = std::min<std::uint64_t>(size, self.shape.step);
        const auto* from = static_cast<const unsigned char*>(buffer);
        self.bytes.insert(self.bytes.end(), from, from + n);
        return std::int64_t(n);
    }
};

// One instance made through the factory and initialised; stopped, deactivated and destroyed
// when gone.
class ClapPlugin {
public:
    // The library and the host must outlive this object: the plug-in's code lies in the one, and
    // the plug-in is given the address of the other. The extension pointers stay null when a step
    // fails.
    ClapPlugin(const ClapLibrary& library, TestHost& host) : host(host)
    {
        const clap_plugin_factory_t* factory = library.factory();
        EXPECT_NE(factory, nullptr);
        if (factory == nullptr)
            return;
        plugin = factory->create_plugin(factory, &host.host, "org.qo-reverb.QoReverb");
        EXPECT_NE(plugin, nullptr);
        // A plug-in whose init refused stays in `plugin`, so the destructor still destroys it.
        if (plugin == nullptr || !plugin->init(plugin)) {
            ADD_FAILURE() << "init";
            return;
        }
        params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
        state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
        ports = extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
        portConfigs = extension<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
        gui = extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        timer = extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    }
    // Undoes activate() backwards: processing stops, then the instance is deactivated, then
    // destroyed.
    ~ClapPlugin()
    {
        if (plugin == nullptr)
            return;
        // A test may have left one of these off, and a plug-in that checks its thread would then
        // refuse to stop or deactivate.
        host.onMainThread = host.onAudioThread = true;
        if (processing)
            plugin->stop_processing(plugin);
        if (active)
            plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    // Nothing ties T to the id, so the caller must pair them rightly. Null when the plug-in does
    // not have the extension.
    template <class T> const T* extension(const char* id) const
    {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }

    // Activates and starts processing, and is true only when both succeed. If the start is
    // refused, `active` stays set and the destructor still deactivates.
    bool activate(double rate, std::uint32_t maxFrames = 4096)
    {
        active = plugin->activate(plugin, rate, 1, maxFrames);
        processing = active && plugin->start_processing(plugin);
        return processing;
    }

    Bytes save()
    {
        WriteStream out;
        EXPECT_TRUE(state->save(plugin, &out.stream));
        return out.bytes;
    }
    // Returns the plug-in's answer without judging it, so that tests can feed it bad states as
    // well as good ones.
    bool load(const Bytes& bytes, StreamShape shape = {})
    {
        ReadStream in(bytes, shape);
        return state->load(plugin, &in.stream);
    }

    double value(clap_id id)
    {
        // A marker that shows in the result if the plug-in answers without writing a value.
        double v = -12345.0;
        EXPECT_TRUE(params->get_value(plugin, id, &v));
        return v;
    }

    // One block of `inputs` (one or two channels) into two outputs.
    // Allocates nothing of its own.
    clap_process_status process(std::initializer_list<const float*> inputs, float* left, float* right,
                                std::uint32_t frames, EventList* events = nullptr, OutputList* out = nullptr)
    {
        // Stand in for lists the caller left out, so the plug-in gets no null event list from
        // here. Both are empty vectors on the stack.
        EventList none;
        OutputList ignored;
        float* channels[2] = {};
        // The format's buffers take pointers to non-const samples for inputs too, hence the cast.
        std::transform(inputs.begin(), inputs.begin() + std::min<std::size_t>(inputs.size(), 2), channels,
                       [](const float* c) { return const_cast<float*>(c); });
        // The second pointer is for 64-bit samples: this host sends 32-bit ones only.
        clap_audio_buffer_t in{channels, nullptr, std::uint32_t(inputs.size()), 0, 0};
        float* outs[2] = {left, right};
        clap_audio_buffer_t output{outs, nullptr, 2, 0, 0};
        clap_process_t block{};
        // -1 tells the plug-in that the host has no steady clock.
        block.steady_time = -1;
        block.frames_count = frames;
        block.audio_inputs = &in;
        block.audio_outputs = &output;
        block.audio_inputs_count = 1;
        block.audio_outputs_count = 1;
        block.in_events = &(events != nullptr ? events : &none)->list;
        block.out_events = &(out != nullptr ? out : &ignored)->list;
        return plugin->process(plugin, &block);
    }
    // The one-channel case of process(), for the mono layout.
    clap_process_status run(const float* in, float* left, float* right, std::uint32_t frames,
                            EventList* events = nullptr, OutputList* out = nullptr)
    {
        return process({in}, left, right, frames, events, out);
    }

    TestHost& host;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_plugin_audio_ports_t* ports = nullptr;
    const clap_plugin_audio_ports_config_t* portConfigs = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_timer_support_t* timer = nullptr;
    // Kept by activate(). A test that calls the plug-in's own activate or start_processing sets
    // these itself, or the destructor will not undo them.
    bool active = false;
    bool processing = false;
};

} // namespace qo::test
