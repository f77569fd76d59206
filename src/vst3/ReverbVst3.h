// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One VST3 instance: a component that is its own edit controller, so that the host's parameter
// values, the audio thread's automation, the editor and the state all read and write one
// truth, the effect's current record. The host's requests are decoded here and forwarded to
// the format-neutral effect; the tables of functions the host calls live in ReverbVst3Tables.cpp.
#pragma once

#include <travesty/audio_processor.h>
#include <travesty/bstream.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/unit.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "effect/EditorLink.h"
#include "effect/ReverbCore.h"
#include "vst3/ComObject.h"

namespace qo::vst3 {

class ReverbVst3 final : public EditListener {
public:
    // With one reference held by the caller; null when the effect cannot be made.
    static ReverbVst3* create() noexcept;

    v3_result queryInterface(const v3_tuid iid, void** object);
    std::uint32_t ref() { return refs.add(); }
    std::uint32_t unref();

    ReverbCore& effect() { return *core; }

    // IPluginBase, shared by the component and the controller.
    v3_result initialize(v3_funknown** context);
    v3_result terminate();

    // IComponent.
    v3_result controllerClassId(v3_tuid classId);
    std::int32_t busCount(std::int32_t media, std::int32_t direction) const;
    v3_result busInfo(std::int32_t media, std::int32_t direction, std::int32_t index, v3_bus_info* info) const;
    v3_result activateBus(std::int32_t media, std::int32_t direction, std::int32_t index);
    v3_result setActive(bool active);
    v3_result setState(v3_bstream** stream);
    v3_result getState(v3_bstream** stream);

    // IAudioProcessor.
    v3_result setBusArrangements(const v3_speaker_arrangement* inputs, std::int32_t inputCount,
                                 const v3_speaker_arrangement* outputs, std::int32_t outputCount);
    v3_result busArrangement(std::int32_t direction, std::int32_t index, v3_speaker_arrangement* arrangement) const;
    v3_result setupProcessing(const v3_process_setup* setup);
    v3_result process(v3_process_data* data);
    std::uint32_t tailSamples() const;

    // IEditController.
    v3_result setComponentState(v3_bstream** stream);
    v3_result parameterInfo(std::int32_t index, v3_param_info* info) const;
    v3_result parameterString(v3_param_id id, double normalized, std::int16_t* text) const;
    v3_result parameterFromString(v3_param_id id, const std::int16_t* text, double* normalized) const;
    double parameterNormalized(v3_param_id id) const;
    v3_result setParameterNormalized(v3_param_id id, double normalized);
    v3_result setComponentHandler(v3_component_handler** handler);
    v3_plugin_view** createView(const char* name);

    // IUnitInfo: one root unit holding the factory programs.
    v3_result unitInfo(std::int32_t index, v3_unit_info* info) const;
    v3_result programListInfo(std::int32_t index, v3_program_list_info* info) const;
    v3_result programName(std::int32_t list, std::int32_t program, std::int16_t* name) const;

    // The editor changed `field` (already stored and voiced): the host hears an edit.
    void fieldEdited(int field) override;

private:
    // One host's queue of a parameter's points within a block, read in offset order: point
    // `next`, while there is one, has been read into `at` and `value`.
    struct QueueCursor {
        v3_param_value_queue** queue;
        v3_param_id id;
        std::int32_t next, count;
        std::int32_t at;
        double value;
    };
    // Queues read point by point; beyond this many in one block, the rest apply at its start.
    static constexpr int kMaxQueues = 64;
    // The summing buffer's size before the host announces its largest block.
    static constexpr std::int32_t kDefaultBlock = 4096;
    // Larger announced blocks are summed in pieces of this many frames.
    static constexpr std::int32_t kLargestSummedBlock = 1 << 16;

    explicit ReverbVst3(std::unique_ptr<ReverbCore> core);
    ~ReverbVst3();

    // A parameter's new value, from the host or its automation: stored and voiced when it
    // changes the record; a value that is not a number changes nothing.
    void applyNormalized(v3_param_id id, double normalized);
    void selectFactoryProgram(int program, bool always);
    void announceProgram(v3_param_changes** changes);
    std::int32_t readChanges(v3_param_changes** changes);
    void readNextPoint(QueueCursor& cursor);
    void applyChangesUpTo(std::int32_t offset, std::int32_t queues);
    std::int32_t nextChange(std::int32_t queues) const;
    void render(const v3_process_data& data, std::int32_t offset, std::int32_t frames);
    v3_result readProgramBytes(v3_bstream** stream);

    ComSlot<ReverbVst3> componentSlot{nullptr, this};
    ComSlot<ReverbVst3> processorSlot{nullptr, this};
    ComSlot<ReverbVst3> controllerSlot{nullptr, this};
    ComSlot<ReverbVst3> unitSlot{nullptr, this};
    RefCount refs;
    std::unique_ptr<ReverbCore> core;
    v3_component_handler** handler = nullptr;
    bool stereoInput = false;
    // The factory program the program parameter last picked, from the host's thread or the
    // audio thread.
    std::atomic<int> program{0};
    // Set when a program loaded: the next block tells the host every field's new value.
    std::atomic<bool> programLoaded{false};
    // (L + R) / 2 of a stereo input; sized before processing, never in it.
    std::vector<float> summed;
    QueueCursor cursors[kMaxQueues];
};

} // namespace qo::vst3
