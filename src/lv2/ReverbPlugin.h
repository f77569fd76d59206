// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One LV2 instance: a door onto the format-neutral effect. Control ports in the fields' own
// units become the record's stored integers, stored as every door but VST2 stores a field; the
// audio runs through the replacing routine; the state is the effect's program bytes. The
// stereo-input form hears (L + R) / 2, summed in a buffer of its own made with the instance.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/log/logger.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>

#include "effect/ReverbCore.h"
#include "lv2/PortLayout.h"

namespace qo {

class ReverbPlugin {
public:
    // Null for a rate the engine refuses, or no memory. Without the host's URID map the state
    // cannot be saved or restored; the sound works all the same.
    static ReverbPlugin* create(double rate, const LV2_Feature* const* features, bool stereoInput) noexcept;

    void connect(std::uint32_t port, void* data);
    // Clears the tail, as a VST2 resume does.
    void activate();
    // Applies the control values that changed since the last block, then the audio. An
    // unconnected audio port (either input of the stereo form) gives silence on the connected
    // outputs; allocates nothing.
    void run(std::uint32_t frames);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    // Refuses, changing nothing, a property of the wrong type or size, or bytes that are not a
    // program chunk exactly as this plug-in writes it; a state without the property (a preset of
    // port values) changes nothing and succeeds.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

private:
    ReverbPlugin(std::unique_ptr<ReverbCore> effect, LV2_URID_Map* map, LV2_Log_Log* log,
                 std::unique_ptr<float[]> summed, std::uint32_t summedFrames);
    LV2_State_Status refuse(LV2_State_Status status, const char* why);
    void applyControls();
    void writeMeters();

    std::unique_ptr<ReverbCore> effect;
    LV2_URID programKey;
    LV2_URID chunkType;
    LV2_Log_Logger logger; // the host's log when it offers one, else standard error
    const float* input = nullptr;
    const float* rightInput = nullptr; // the stereo form's alone
    std::unique_ptr<float[]> summed;   // the stereo form's input, null in the mono form
    std::uint32_t summedFrames;
    float* outputs[2] = {nullptr, nullptr};
    const float* controls[kRecordValueCount] = {};
    float* meters[lv2port::kMeterCount] = {};
    // The stored integer each control port last gave; a port is applied when this changes.
    std::int32_t applied[kRecordValueCount];
};

} // namespace qo
