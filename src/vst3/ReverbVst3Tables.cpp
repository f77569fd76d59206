// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Each function decodes the host's call into one call of the instance; none lets an exception
// through.
#include "vst3/ReverbVst3Tables.h"

#include "vst3/Parameters.h"
#include "vst3/ReverbVst3.h"
#include "vst3/Vst3Constants.h"

namespace qo::vst3 {

namespace {

// The host calls through an interface pointer, so self is not the instance itself. Each function
// below that uses its self goes through here to reach the one ReverbVst3 behind all four tables.
ReverbVst3& of(void* self) { return ownerOf<ReverbVst3>(self); }

// Shared by the component and the controller table: since one object serves as both, initialize
// and terminate reach the same instance whichever interface the host calls them through.
constexpr v3_plugin_base kBase = {
    [](void* self, v3_funknown** context) {
        // The first argument of guarded is what the host receives if the body throws. An exception
        // must not unwind into the host through a table of plain function pointers.
        return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).initialize(context); });
    },
    [](void* self) { return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).terminate(); }); },
};

} // namespace

// The entries are matched to the interface by position alone, so they must keep the order of its
// declaration. The compiler catches a swap only where the signatures differ: setState and getState
// at the end take the same arguments, and exchanged they would still build. The lambdas capture
// nothing, which lets them convert to function pointers; the instance can only arrive as self.
const v3_component_cpp kComponentTable = {
    unknownOf<ReverbVst3>(),
    kBase,
    {
        [](void* self, v3_tuid classId) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).controllerClassId(classId); });
        },
        [](void*, std::int32_t mode) -> v3_result { return mode == V3_SIMPLE ? V3_OK : V3_NOT_IMPLEMENTED; },
        [](void* self, std::int32_t media, std::int32_t direction) {
            // The result is a count, with no room for an error code, so a failure reads as no
            // buses.
            return guarded<std::int32_t>(0, [&] { return of(self).busCount(media, direction); });
        },
        [](void* self, std::int32_t media, std::int32_t direction, std::int32_t index, v3_bus_info* info) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).busInfo(media, direction, index, info); });
        },
        [](void*, v3_routing_info*, v3_routing_info*) -> v3_result { return V3_NOT_IMPLEMENTED; },
        [](void* self, std::int32_t media, std::int32_t direction, std::int32_t index, v3_bool) {
            // The last argument, whether the bus goes on or off, is not passed on: both requests
            // are answered alike.
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).activateBus(media, direction, index); });
        },
        [](void* self, v3_bool state) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).setActive(state != 0); });
        },
        [](void* self, v3_bstream** stream) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).setState(stream); });
        },
        [](void* self, v3_bstream** stream) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).getState(stream); });
        },
    },
};

// Three answers about the sample size must agree: the entry here accepts only V3_SAMPLE_32, and
// setupProcessing and process each refuse anything else. The latency is a constant 0. The entry
// that takes only a v3_bool accepts it without telling the instance, so nothing may depend on that
// call having come.
const v3_audio_processor_cpp kProcessorTable = {
    unknownOf<ReverbVst3>(),
    {
        [](void* self, v3_speaker_arrangement* inputs, std::int32_t inputCount, v3_speaker_arrangement* outputs,
           std::int32_t outputCount) {
            // The arrangements are only read: an unsuitable proposal is refused whole, with
            // nothing written back, and the input layout held before stays in force.
            return guarded<v3_result>(
                V3_INTERNAL_ERR, [&] { return of(self).setBusArrangements(inputs, inputCount, outputs, outputCount); });
        },
        [](void* self, std::int32_t direction, std::int32_t index, v3_speaker_arrangement* arrangement) {
            return guarded<v3_result>(V3_INTERNAL_ERR,
                                      [&] { return of(self).busArrangement(direction, index, arrangement); });
        },
        [](void*, std::int32_t size) -> v3_result { return size == V3_SAMPLE_32 ? V3_OK : V3_FALSE; },
        [](void*) -> std::uint32_t { return 0; },
        [](void* self, v3_process_setup* setup) {
            // A failed allocation of the summing buffer is caught inside setupProcessing and comes
            // back as V3_NOMEM; the guard here only meets what that catch does not cover.
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).setupProcessing(setup); });
        },
        [](void*, v3_bool) -> v3_result { return V3_OK; },
        [](void* self, v3_process_data* data) {
            // The block is handed over whole; process itself cuts it at the automation points.
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).process(data); });
        },
        [](void* self) { return guarded<std::uint32_t>(0, [&] { return of(self).tailSamples(); }); },
    },
};

// This table leads to the same instance as the component's, so the values the host reads and sets
// here belong to the object that processes the audio, and no messages between two halves are
// needed.
const v3_edit_controller_cpp kControllerTable = {
    unknownOf<ReverbVst3>(),
    kBase,
    {
        [](void* self, v3_bstream** stream) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).setComponentState(stream); });
        },
        // The controller keeps nothing of its own: the component's state is the whole state.
        [](void*, v3_bstream**) -> v3_result { return V3_OK; },
        [](void*, v3_bstream**) -> v3_result { return V3_OK; },
        [](void*) -> std::int32_t { return kParameterTotal; },
        [](void* self, std::int32_t index, v3_param_info* info) {
            // Here a parameter is asked for by its index, below the kParameterTotal given just
            // above; the entries after this one that concern a parameter name it by id.
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).parameterInfo(index, info); });
        },
        [](void* self, v3_param_id id, double normalized, v3_str_128 text) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).parameterString(id, normalized, text); });
        },
        [](void* self, v3_param_id id, std::int16_t* text, double* normalized) {
            // The text comes as a bare pointer without a length, unlike the fixed array of the
            // entry before, so a bound on the reading has to be set further in.
            return guarded<v3_result>(V3_INTERNAL_ERR,
                                      [&] { return of(self).parameterFromString(id, text, normalized); });
        },
        [](void*, v3_param_id id, double normalized) {
            // The conversion depends only on the id and the value, so it needs no instance. A
            // double carries no error code, hence 0.0 on failure, here and in the next two
            // entries.
            return guarded<double>(0.0, [&] { return plainFromNormalized(id, normalized); });
        },
        [](void*, v3_param_id id, double plain) {
            return guarded<double>(0.0, [&] { return normalizedFromPlain(id, plain); });
        },
        [](void* self, v3_param_id id) {
            return guarded<double>(0.0, [&] { return of(self).parameterNormalized(id); });
        },
        [](void* self, v3_param_id id, double normalized) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).setParameterNormalized(id, normalized); });
        },
        [](void* self, v3_component_handler** handler) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).setComponentHandler(handler); });
        },
        [](void* self, const char* name) {
            // Null is the interface's way to say that there is no view.
            return guarded<v3_plugin_view**>(nullptr, [&] { return of(self).createView(name); });
        },
    },
};

// Describes a single unit, the root, that cannot be changed, and a single program list. Both
// counts are constants, so they must move together with what unitInfo and programListInfo answer.
const v3_unit_information_cpp kUnitTable = {
    unknownOf<ReverbVst3>(),
    {
        [](void*) -> std::int32_t { return 1; },
        [](void* self, std::int32_t index, v3_unit_info* info) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).unitInfo(index, info); });
        },
        [](void*) -> std::int32_t { return 1; },
        [](void* self, std::int32_t index, v3_program_list_info* info) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).programListInfo(index, info); });
        },
        [](void* self, std::int32_t list, std::int32_t program, v3_str_128 name) {
            // The list is named here by its id, not by its index as in the entry before: the only
            // index is 0, while kFactoryProgramList is 1.
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).programName(list, program, name); });
        },
        [](void*, std::int32_t, std::int32_t, const char*, v3_str_128) -> v3_result { return V3_FALSE; },
        [](void*, std::int32_t, std::int32_t) -> v3_result { return V3_FALSE; },
        [](void*, std::int32_t, std::int32_t, std::int16_t, v3_str_128) -> v3_result { return V3_FALSE; },
        [](void*) -> std::int32_t { return kRootUnit; },
        [](void*, std::int32_t unit) -> v3_result { return unit == kRootUnit ? V3_OK : V3_FALSE; },
        [](void*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t* unit) -> v3_result {
            // All buses belong to the root unit, so the bus arguments are ignored and only the
            // place for the answer is checked.
            if (unit == nullptr)
                return V3_INVALID_ARG;
            *unit = kRootUnit;
            return V3_OK;
        },
        [](void*, std::int32_t, std::int32_t, v3_bstream**) -> v3_result { return V3_NOT_IMPLEMENTED; },
    },
};

} // namespace qo::vst3
