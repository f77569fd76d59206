// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A small VST3 host for tests: it loads the bundle's library with dlopen, finds the factory
// through GetPluginFactory and drives an instance only through the interfaces a host sees. The
// host's own objects (a memory stream, parameter changes, a component handler, a plug-in frame
// with its run loop) are counted like any other and record what the plug-in asked of them.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/unit.h>
#include <travesty/view.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/Vst3ProcessBlock.h"

namespace qo::test {

// The plug-in's one class.
inline constexpr v3_tuid kReverbClass = V3_ID(0xE1F29CE5, 0x6EF045BD, 0xBEFDCBAA, 0xC55A7685);

// Stops at the first zero unit or after `limit` units, so text that fills its whole array without
// a terminator isn't read past the end. The default of 128 fits the v3_str_128 that
// Vst3Instance::text() passes in.
inline std::string utf8Of(const std::int16_t* text, std::size_t limit = 128)
{
    std::string out;
    for (std::size_t i = 0; i < limit && text[i] != 0; ++i)
        out += text[i] < 0x80 ? char(text[i]) : '?';
    return out;
}

// Widens each char into one unit without decoding UTF-8, then adds the closing zero, so data() can
// go straight to a call that wants terminated text. Empty text gives a single zero.
inline std::vector<std::int16_t> utf16Of(const std::string& text)
{
    std::vector<std::int16_t> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// A host object: its table first, so that `self` is the object. `Self` names the interfaces it
// answers in `static bool answers(const v3_tuid)`.
template <class Self> struct HostObject {
    const void* table;
    // The creator's own reference is the first. Reaching zero destroys nothing, because the tests
    // keep these objects on the stack or as members; the count is there to be compared, as
    // Vst3Instance::state() does.
    int refs = 1;

    // Builds the three base functions for one `Self`. Lambdas without captures convert to plain
    // function pointers, and `Self` is fixed at compile time, so each table can start with the
    // result.
    static constexpr v3_funknown unknown()
    {
        return {
            [](void* self, const v3_tuid iid, void** object) -> v3_result {
                if (!Self::answers(iid)) {
                    *object = nullptr;
                    return V3_NO_INTERFACE;
                }
                // The reference is counted before the pointer is handed out, so a plug-in that
                // queries must later release it or `refs` stays above one.
                ++static_cast<HostObject*>(self)->refs;
                *object = self;
                return V3_OK;
            },
            [](void* self) -> std::uint32_t { return std::uint32_t(++static_cast<HostObject*>(self)->refs); },
            [](void* self) -> std::uint32_t { return std::uint32_t(--static_cast<HostObject*>(self)->refs); },
        };
    }
    // Gives the object's own address in the type the interface calls expect. This holds only while
    // `table` is the first member, and it adds no reference: the pointer is borrowed.
    template <class Interface> Interface** as() { return reinterpret_cast<Interface**>(this); }
};

inline bool isUnknown(const v3_tuid iid) { return v3_tuid_match(iid, v3_funknown_iid); }

// The table a plug-in sees through the object's first pointer: the three base functions, then the
// interface's own in their declared order. The other table structs below follow the same layout.
struct StreamTable : v3_funknown {
    v3_bstream stream;
};

// Bytes in memory, read at most `piece` bytes a call; `failReads` answers every read with an error.
struct MemoryStream : HostObject<MemoryStream> {
    // The default `piece` is in effect no limit. A small one forces short reads: 10 bytes with a
    // piece of 4 arrive as 4, 4 and 2, so a reader that doesn't loop gets only the beginning.
    explicit MemoryStream(std::vector<unsigned char> bytes = {}, std::int32_t piece = 1 << 30)
        : HostObject{&kTable}, bytes(std::move(bytes)), piece(piece)
    {}
    static bool answers(const v3_tuid iid) { return isUnknown(iid) || v3_tuid_match(iid, v3_bstream_iid); }
    v3_bstream** stream() { return as<v3_bstream>(); }

    std::vector<unsigned char> bytes;
    std::int32_t piece;
    bool failReads = false;
    // The read position, which only reads advance. Writes append at the end of `bytes` and leave
    // it alone.
    std::size_t at = 0;

    static const StreamTable kTable;
};

// Defined after the struct because the lambdas and `answers` need the complete type, and inline so
// that several test files can include this header. The functions must stand in the interface's
// order: read, write, seek, tell.
inline const StreamTable MemoryStream::kTable = {
    unknown(),
    {
        [](void* self, void* buffer, std::int32_t size, std::int32_t* read) -> v3_result {
            auto& s = *static_cast<MemoryStream*>(self);
            // Checked first, so a failing read leaves the buffer, the count and the position
            // untouched.
            if (s.failReads)
                return V3_INTERNAL_ERR;
            // The smallest of the request, what is left and `piece`. With 10 bytes, `at` 8 and a
            // piece of 4, a request for 6 gives 2. A negative size counts as zero.
            const std::size_t n =
                std::min({std::size_t(std::max(size, 0)), s.bytes.size() - s.at, std::size_t(s.piece)});
            // An empty vector may have a null data pointer, which memcpy must not be given even
            // for zero bytes.
            if (n > 0)
                std::memcpy(buffer, s.bytes.data() + s.at, n);
            s.at += n;
            if (read != nullptr)
                *read = std::int32_t(n);
            // The end of the data is no error: the answer is V3_OK with a count of 0, so a reader
            // has to look at the count to stop.
            return V3_OK;
        },
        [](void* self, void* buffer, std::int32_t size, std::int32_t* written) -> v3_result {
            auto& s = *static_cast<MemoryStream*>(self);
            const auto* from = static_cast<const unsigned char*>(buffer);
            s.bytes.insert(s.bytes.end(), from, from + size);
            if (written != nullptr)
                *written = size;
            return V3_OK;
        },
        [](void*, std::int64_t, std::int32_t, std::int64_t*) -> v3_result { return V3_NOT_IMPLEMENTED; },
        [](void* self, std::int64_t* pos) -> v3_result {
            *pos = std::int64_t(static_cast<MemoryStream*>(self)->at);
            return V3_OK;
        },
    },
};

struct QueueTable : v3_funknown {
    v3_param_value_queue queue;
};
struct ChangesTable : v3_funknown {
    v3_param_changes changes;
};

struct ValueQueue : HostObject<ValueQueue> {
    explicit ValueQueue(v3_param_id id) : HostObject{&kTable}, id(id) {}
    static bool answers(const v3_tuid iid) { return isUnknown(iid) || v3_tuid_match(iid, v3_param_value_queue_iid); }

    v3_param_id id;
    // Pairs of sample offset and normalised value, kept in the order they were added; nothing here
    // sorts them.
    std::vector<std::pair<std::int32_t, double>> points;

    static const QueueTable kTable;
};

inline const QueueTable ValueQueue::kTable = {
    unknown(),
    {
        [](void* self) { return static_cast<ValueQueue*>(self)->id; },
        [](void* self) { return std::int32_t(static_cast<ValueQueue*>(self)->points.size()); },
        [](void* self, std::int32_t index, std::int32_t* offset, double* value) -> v3_result {
            auto& q = *static_cast<ValueQueue*>(self);
            if (index < 0 || std::size_t(index) >= q.points.size())
                return V3_INVALID_ARG;
            *offset = q.points[std::size_t(index)].first;
            *value = q.points[std::size_t(index)].second;
            return V3_OK;
        },
        [](void* self, std::int32_t offset, double value, std::int32_t* index) -> v3_result {
            auto& q = *static_cast<ValueQueue*>(self);
            *index = std::int32_t(q.points.size());
            // Allocates once the capacity is used up, and this runs on the audio thread when the
            // plug-in reports a value. The real-time test therefore reserves room for four points
            // in each output queue.
            q.points.emplace_back(offset, value);
            return V3_OK;
        },
    },
};

// The parameter changes of one block: points added in offset order, per parameter.
struct ParameterChanges : HostObject<ParameterChanges> {
    // Plug-ins receive pointers into this vector, and growing past the reserved room would move
    // the queues under them. Up to 256 different parameters they stay where they are, and adding a
    // queue allocates no new vector storage.
    ParameterChanges() : HostObject{&kTable} { queues.reserve(256); }
    static bool answers(const v3_tuid iid) { return isUnknown(iid) || v3_tuid_match(iid, v3_param_changes_iid); }
    // Keeps one queue per parameter. Adding id 3 at 0, id 5 at 10 and id 3 at 64 gives two queues,
    // the first with two points. Points keep the order of the calls.
    void add(v3_param_id id, std::int32_t offset, double value)
    {
        for (ValueQueue& q : queues) {
            if (q.id == id) {
                q.points.emplace_back(offset, value);
                return;
            }
        }
        queues.emplace_back(id);
        queues.back().points.emplace_back(offset, value);
    }
    v3_param_changes** changes() { return as<v3_param_changes>(); }

    std::vector<ValueQueue> queues;

    static const ChangesTable kTable;
};

inline const ChangesTable ParameterChanges::kTable = {
    unknown(),
    {
        [](void* self) { return std::int32_t(static_cast<ParameterChanges*>(self)->queues.size()); },
        [](void* self, std::int32_t index) -> v3_param_value_queue** {
            auto& c = *static_cast<ParameterChanges*>(self);
            if (index < 0 || std::size_t(index) >= c.queues.size())
                return nullptr;
            // Borrowed from the vector without a new reference; the pointer lasts as long as this
            // object and its queue do.
            return c.queues[std::size_t(index)].as<v3_param_value_queue>();
        },
        [](void* self, v3_param_id* id, std::int32_t* index) -> v3_param_value_queue** {
            // Finds the queue before making one, so asking twice for the same id gives the same
            // queue and index. Only an unknown id appends, and `*index` is then the old size.
            auto& c = *static_cast<ParameterChanges*>(self);
            for (std::size_t i = 0; i < c.queues.size(); ++i) {
                if (c.queues[i].id == *id) {
                    *index = std::int32_t(i);
                    return c.queues[i].as<v3_param_value_queue>();
                }
            }
            *index = std::int32_t(c.queues.size());
            return c.queues.emplace_back(*id).as<v3_param_value_queue>();
        },
    },
};

struct HandlerTable : v3_funknown {
    v3_component_handler handler;
};

// One call from the plug-in to the handler. Begin and end carry 0.0 as their value, so whole lists
// compare with ==: a drag over two values reads b, p, p, e.
struct Edit {
    char kind; // 'b'egin, 'p'erform, 'e'nd
    v3_param_id id;
    double value;
    friend bool operator==(const Edit&, const Edit&) = default;
};

struct ComponentHandler : HostObject<ComponentHandler> {
    ComponentHandler() : HostObject{&kTable} {}
    static bool answers(const v3_tuid iid) { return isUnknown(iid) || v3_tuid_match(iid, v3_component_handler_iid); }
    v3_component_handler** handler() { return as<v3_component_handler>(); }

    std::vector<Edit> edits;
    // The flags of each restart request, in order of arrival; nothing is restarted in answer.
    std::vector<std::int32_t> restarts;

    static const HandlerTable kTable;
};

inline const HandlerTable ComponentHandler::kTable = {
    unknown(),
    {
        [](void* self, v3_param_id id) -> v3_result {
            static_cast<ComponentHandler*>(self)->edits.push_back({'b', id, 0.0});
            return V3_OK;
        },
        [](void* self, v3_param_id id, double value) -> v3_result {
            static_cast<ComponentHandler*>(self)->edits.push_back({'p', id, value});
            return V3_OK;
        },
        [](void* self, v3_param_id id) -> v3_result {
            static_cast<ComponentHandler*>(self)->edits.push_back({'e', id, 0.0});
            return V3_OK;
        },
        [](void* self, std::int32_t flags) -> v3_result {
            static_cast<ComponentHandler*>(self)->restarts.push_back(flags);
            return V3_OK;
        },
    },
};

struct RunLoopTable : v3_funknown {
    v3_run_loop loop;
};

// The host's run loop: the test fires the timers it holds.
struct RunLoop : HostObject<RunLoop> {
    RunLoop() : HostObject{&kTable} {}
    static bool answers(const v3_tuid iid) { return isUnknown(iid) || v3_tuid_match(iid, v3_run_loop_iid); }
    void fire()
    {
        // Walks a copy, since a handler may register or unregister timers while it is called and
        // so invalidate iterators into `timers`. Each entry fires once whatever its interval, and
        // one added meanwhile waits for the next call.
        for (auto [handler, ms] : std::vector(timers))
            v3_cpp_obj(handler)->on_timer(handler);
    }

    // Handler and interval in milliseconds. Each entry holds one reference to its handler, taken
    // at registration and given back when it is unregistered.
    std::vector<std::pair<v3_timer_handler**, std::uint64_t>> timers;

    static const RunLoopTable kTable;
};

inline const RunLoopTable RunLoop::kTable = {
    unknown(),
    {
        [](void*, v3_event_handler**, int) -> v3_result { return V3_NOT_IMPLEMENTED; },
        [](void*, v3_event_handler**) -> v3_result { return V3_NOT_IMPLEMENTED; },
        [](void* self, v3_timer_handler** handler, std::uint64_t ms) -> v3_result {
            v3_cpp_obj_ref(handler);
            static_cast<RunLoop*>(self)->timers.emplace_back(handler, ms);
            return V3_OK;
        },
        [](void* self, v3_timer_handler** handler) -> v3_result {
            auto& timers = static_cast<RunLoop*>(self)->timers;
            // Removes only the first match, so a handler registered twice needs two calls. The
            // loop must end after the erase, which invalidates `t`.
            for (auto t = timers.begin(); t != timers.end(); ++t) {
                if (t->first == handler) {
                    timers.erase(t);
                    // Released after the erase: this may be the last reference, and the list must
                    // not still name a handler that is gone.
                    v3_cpp_obj_unref(handler);
                    return V3_OK;
                }
            }
            // An unknown handler, or one already removed, is refused without touching any count.
            return V3_INVALID_ARG;
        },
    },
};

struct FrameTable : v3_funknown {
    v3_plugin_frame frame;
};

// The plug-in frame, which hands out the run loop as Linux hosts do.
struct PlugFrame : HostObject<PlugFrame> {
    PlugFrame() : HostObject{&kTable} {}
    static bool answers(const v3_tuid iid) { return isUnknown(iid) || v3_tuid_match(iid, v3_plugin_frame_iid); }
    v3_plugin_frame** frame() { return as<v3_plugin_frame>(); }

    RunLoop loop;
    // Set to false, the frame refuses the run loop's interface like any unknown one, and so plays
    // a host that has none.
    bool offersLoop = true;
    // Counts resize requests. The rectangle is ignored and the view isn't called back.
    int resizes = 0;

    static const FrameTable kTable;
};

inline const FrameTable PlugFrame::kTable = {
    {
        [](void* self, const v3_tuid iid, void** object) -> v3_result {
            auto& f = *static_cast<PlugFrame*>(self);
            // The run loop is a separate object with its own count, so its `refs` go up and the
            // frame's do not. That is why this table has its own query function instead of the
            // common one.
            if (f.offersLoop && v3_tuid_match(iid, v3_run_loop_iid)) {
                ++f.loop.refs;
                *object = &f.loop;
                return V3_OK;
            }
            return HostObject<PlugFrame>::unknown().query_interface(self, iid, object);
        },
        HostObject<PlugFrame>::unknown().ref,
        HostObject<PlugFrame>::unknown().unref,
    },
    {[](void* self, v3_plugin_view**, v3_view_rect*) -> v3_result {
        ++static_cast<PlugFrame*>(self)->resizes;
        return V3_OK;
    }},
};

// One load of the bundle's library, entered and left as a Linux host does.
class Vst3Module {
public:
    // Uses EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor. After a failure `factory` stays null, and a Vst3Instance made from this module
    // reports not ok().
    explicit Vst3Module(const char* path = QO_VST3_PLUGIN_PATH)
    {
        // RTLD_NOW binds every function at load, so a missing symbol fails here and no binding is
        // left for the first call on the audio thread. RTLD_LOCAL keeps the library's symbols from
        // resolving those of libraries loaded later.
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr) << dlerror();
        if (handle == nullptr)
            return;
        auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        auto get = reinterpret_cast<v3_plugin_factory** (*)()>(dlsym(handle, "GetPluginFactory"));
        EXPECT_TRUE(entry != nullptr && get != nullptr);
        // ModuleEntry has to succeed before the factory is asked for; otherwise `factory` stays
        // null.
        if (entry == nullptr || get == nullptr || !entry(handle))
            return;
        factory = get();
    }
    // The order matters: the factory is released while its code is still loaded, then ModuleExit
    // runs, then the library is closed. Instances must be gone by then, so tests declare them
    // after the module.
    ~Vst3Module()
    {
        if (factory != nullptr)
            v3_cpp_obj_unref(factory);
        if (handle != nullptr) {
            if (auto exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit")))
                exit();
            dlclose(handle);
        }
    }
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    void* handle = nullptr;
    v3_plugin_factory** factory = nullptr;
};

// An instance made through the factory as a host makes one: the component, its processor, and
// the controller asked of the same object.
class Vst3Instance {
public:
    explicit Vst3Instance(Vst3Module& module)
    {
        if (module.factory == nullptr)
            return;
        void* object = nullptr;
        if (v3_cpp_obj(module.factory)->create_instance(module.factory, kReverbClass, v3_component_iid, &object) !=
            V3_OK)
            return;
        component = static_cast<v3_component**>(object);
        // Initialised before any other interface is asked for, with no host context.
        EXPECT_EQ(v3_cpp_obj_initialize(component, nullptr), V3_OK);
        // Each successful query adds a reference of its own, which the destructor gives back
        // separately.
        EXPECT_EQ(v3_cpp_obj_query_interface(component, v3_audio_processor_iid, &processor), V3_OK);
        EXPECT_EQ(v3_cpp_obj_query_interface(component, v3_edit_controller_iid, &controller), V3_OK);
        EXPECT_EQ(v3_cpp_obj_query_interface(component, v3_unit_information_iid, &units), V3_OK);
    }
    ~Vst3Instance()
    {
        if (component == nullptr)
            return;
        // Undoes setup() in reverse: processing stops before the component is made inactive.
        // Skipped when setup() never succeeded.
        if (active) {
            v3_cpp_obj(processor)->set_processing(processor, false);
            v3_cpp_obj(component)->set_active(component, false);
        }
        // Terminate comes while all interfaces are still held; only then are the references
        // dropped, the component's last.
        v3_cpp_obj_terminate(component);
        for (void** p : {reinterpret_cast<void**>(units), reinterpret_cast<void**>(controller),
                         reinterpret_cast<void**>(processor), reinterpret_cast<void**>(component)}) {
            if (p != nullptr)
                v3_cpp_obj_unref(p);
        }
    }
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    bool ok() const { return component != nullptr && processor != nullptr && controller != nullptr; }

    // Settings go first, then activation, then processing, the order VST3 asks for. A refusal
    // returns before activation, so `active` stays false and the destructor has nothing to stop.
    // `maxBlock` is only announced: run() doesn't hold callers to it.
    v3_result setup(double rate, std::int32_t maxBlock = 4096)
    {
        v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, maxBlock, rate};
        const v3_result answer = v3_cpp_obj(processor)->setup_processing(processor, &setup);
        if (answer != V3_OK)
            return answer;
        v3_cpp_obj(component)->set_active(component, true);
        v3_cpp_obj(processor)->set_processing(processor, true);
        active = true;
        return V3_OK;
    }

    // The stream lives only for this call, so the plug-in has to read what it needs before
    // returning. A small `piece` tests its handling of short reads.
    v3_result setState(std::vector<unsigned char> bytes, std::int32_t piece = 1 << 30)
    {
        MemoryStream stream(std::move(bytes), piece);
        return v3_cpp_obj(component)->set_state(component, stream.stream());
    }
    std::vector<unsigned char> state()
    {
        MemoryStream stream;
        EXPECT_EQ(v3_cpp_obj(component)->get_state(component, stream.stream()), V3_OK);
        // Back to the creator's one reference: a plug-in that kept the stream would be left with a
        // dangling pointer once this function returns.
        EXPECT_EQ(stream.refs, 1);
        return stream.bytes;
    }

    // One block: a mono (or stereo, with `inRight`) input into two outputs, with the changes.
    v3_result run(const float* in, float* left, float* right, std::int32_t frames, ParameterChanges* changes = nullptr,
                  const float* inRight = nullptr, ParameterChanges* output = nullptr)
    {
        Vst3ProcessBlock block(in, left, right, frames, inRight);
        // Null tells the plug-in there are no changes in this block, or below, that the host takes
        // no output changes.
        block.data.input_params = changes != nullptr ? changes->changes() : nullptr;
        block.data.output_params = output != nullptr ? output->changes() : nullptr;
        return process(block.data);
    }
    v3_result process(v3_process_data& data) { return v3_cpp_obj(processor)->process(processor, &data); }

    double normalized(v3_param_id id) { return v3_cpp_obj(controller)->get_parameter_normalised(controller, id); }
    // Goes through the controller, as a host's own thread does; automation timed within a block
    // goes through run() instead.
    v3_result setNormalized(v3_param_id id, double value)
    {
        return v3_cpp_obj(controller)->set_parameter_normalised(controller, id, value);
    }
    // `index` is a place in the controller's list, not a parameter id. After a failure the
    // returned struct is all zeros.
    v3_param_info info(std::int32_t index)
    {
        v3_param_info info{};
        EXPECT_EQ(v3_cpp_obj(controller)->get_parameter_info(controller, index, &info), V3_OK) << index;
        return info;
    }
    std::string text(v3_param_id id, double value)
    {
        v3_str_128 out{};
        // A marker instead of an empty string, so a test can tell a refusal from a value whose
        // text is empty.
        if (v3_cpp_obj(controller)->get_parameter_string_for_value(controller, id, value, out) != V3_OK)
            return "<refused>";
        return utf8Of(out);
    }

    v3_component** component = nullptr;
    v3_audio_processor** processor = nullptr;
    v3_edit_controller** controller = nullptr;
    v3_unit_information** units = nullptr;
    // True only after a complete setup(); the destructor reads it to decide whether there is
    // processing to stop.
    bool active = false;
};

} // namespace qo::test
