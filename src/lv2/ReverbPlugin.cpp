// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lv2/ReverbPlugin.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <new>
#include <vector>

#include "effect/StereoMean.h"
#include "lv2/HostFeature.h"
#include "program/RecordFieldInfo.h"

namespace qo {

namespace {

// Used both to fill applied at the start and as the default given to storedFromUnits, so that a
// port resting at its default compares as unchanged.
std::int32_t defaultStored(int field) { return recordValue(kDefaultRecord, field); }

// The summing buffer's length when the host promises no block length, and at most: a longer
// block is summed and run in pieces.
constexpr std::uint32_t kDefaultSummedFrames = 4096;
// At four bytes a float this holds the buffer to 256 KiB, whatever the host promises.
constexpr std::uint32_t kMostSummedFrames = 65536;

// A promise of 512 frames gives 512, one of 100000 is cut to 65536, and 0, meaning that the host
// told nothing usable, gives 4096. The result is thus never 0, which the summing in pieces relies
// on.
std::uint32_t summedFramesFor(const LV2_Feature* const* features, LV2_URID_Map* map)
{
    const std::uint32_t promised = hostMaxBlockLength(features, map);
    return promised == 0 ? kDefaultSummedFrames : std::min(promised, kMostSummedFrames);
}

} // namespace

// Makes the parts that can fail before the plug-in object itself, each held by a unique_ptr, so an
// early return frees what was already made. Null means that the buffer, the engine, its start at
// this rate or the object failed.
ReverbPlugin* ReverbPlugin::create(double rate, const LV2_Feature* const* features, bool stereoInput) noexcept
{
    // Both features may be null. The constructor then maps nothing, and the LV2 logger falls back
    // to stderr.
    auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(hostFeature(features, LV2_URID__map)));
    auto* log = static_cast<LV2_Log_Log*>(const_cast<void*>(hostFeature(features, LV2_LOG__log)));
    const std::uint32_t summedFrames = stereoInput ? summedFramesFor(features, map) : 0;
    std::unique_ptr<float[]> summed;
    // Only the stereo-input form gets this buffer. From here on a non-null summed is what marks
    // that form: connect and run test it instead of a separate flag.
    if (stereoInput) {
        summed.reset(new (std::nothrow) float[summedFrames]);
        if (summed == nullptr)
            return nullptr;
    }
    std::unique_ptr<ReverbCore> effect = ReverbCore::create(MixRule(true));
    if (effect == nullptr || !effect->startAt(rate))
        return nullptr;
    return new (std::nothrow) ReverbPlugin(std::move(effect), map, log, std::move(summed), summedFrames);
}

// The URIs are mapped once, here. Without a map both numbers are 0, which LV2 reserves for "no
// URID", and save and restore refuse when programKey is 0.
ReverbPlugin::ReverbPlugin(std::unique_ptr<ReverbCore> effect, LV2_URID_Map* map, LV2_Log_Log* log,
                           std::unique_ptr<float[]> summed, std::uint32_t summedFrames)
    : effect(std::move(effect)), programKey(map != nullptr ? map->map(map->handle, kProgramStateUri) : 0),
      chunkType(map != nullptr ? map->map(map->handle, LV2_ATOM__Chunk) : 0), summed(std::move(summed)),
      summedFrames(summedFrames)
{
    lv2_log_logger_init(&logger, map, log);
    // Ports still at their defaults leave the record as the effect made it.
    for (int field = 0; field < kRecordValueCount; ++field)
        applied[field] = defaultStored(field);
}

// Only keeps the pointer; run reads or writes through it later. A null pointer leaves the port
// unconnected. Ports unknown to this form, such as the right input of the mono one, are ignored.
void ReverbPlugin::connect(std::uint32_t port, void* data)
{
    int field = lv2port::fieldOfPort(port);
    if (field >= 0) {
        controls[field] = static_cast<const float*>(data);
    } else if (port == lv2port::kInput) {
        input = static_cast<const float*>(data);
    } else if (port == lv2port::kRightInput && summed != nullptr) {
        rightInput = static_cast<const float*>(data);
    } else if (port == lv2port::kLeftOutput || port == lv2port::kRightOutput) {
        // Port 1 gives outputs[0] and port 2 gives outputs[1]; the meters below are counted from
        // their first port in the same way.
        outputs[port - lv2port::kLeftOutput] = static_cast<float*>(data);
    } else if (port >= lv2port::kInputMeter && port < lv2port::kPortCount) {
        meters[port - lv2port::kInputMeter] = static_cast<float*>(data);
    }
}

void ReverbPlugin::activate() { effect->resume(); }

// Sends the effect only those fields whose port has changed since it was last applied. The
// comparison is between stored integers, so a small move that converts to the same integer writes
// nothing.
void ReverbPlugin::applyControls()
{
    for (int field = 0; field < kRecordValueCount; ++field) {
        if (controls[field] == nullptr)
            continue;
        std::int32_t stored = storedFromUnits(field, *controls[field], defaultStored(field));
        if (stored == applied[field])
            continue;
        applied[field] = stored;
        effect->storeField(field, stored);
    }
}

void ReverbPlugin::run(std::uint32_t frames)
{
    // Comes before the audio so that this block already plays with the new values, as writeMeters
    // comes after it to include this block's peaks.
    applyControls();
    const bool connected = input != nullptr && outputs[0] != nullptr && outputs[1] != nullptr;
    if (connected && summed != nullptr && rightInput != nullptr) {
        // An empty run leaves the stereo form's engine as it was.
        if (frames > 0)
            processStereoMean(*effect, input, rightInput, outputs[0], outputs[1], frames, summed.get(), summedFrames);
    } else if (connected && summed == nullptr) {
        // The engine cuts any block into sub-blocks itself.
        effect->processReplace(input, outputs[0], outputs[1], frames);
    } else {
        // A port the form needs is missing, so the engine does not run. The outputs that are
        // connected are filled with silence, or the host would play whatever their buffers held.
        for (float* out : outputs) {
            if (out != nullptr)
                std::fill(out, out + frames, 0.0f);
        }
    }
    writeMeters();
}

void ReverbPlugin::writeMeters()
{
    float in[2] = {};
    float out[2] = {};
    effect->readInputPeaks(in, 2);
    effect->readOutputPeaks(out, 2);
    // The order must match the meter ports: input, left output, right output. There is one input
    // meter, so in[1] is read but not shown.
    const float levels[lv2port::kMeterCount] = {in[0], out[0], out[1]};
    for (int i = 0; i < lv2port::kMeterCount; ++i) {
        if (meters[i] != nullptr)
            *meters[i] = levels[i];
    }
}

LV2_State_Status ReverbPlugin::save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (programKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    // The vector has to live until store returns; LV2 has the host copy the value during the call.
    // An exception from making the chunk is caught by the entry point and answered as lack of
    // space.
    const std::vector<unsigned char> bytes = effect->chunk(true);
    return store(handle, programKey, bytes.data(), bytes.size(), chunkType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// Logs the reason and hands the status back, so that a refusal is a single return statement in
// restore.
LV2_State_Status ReverbPlugin::refuse(LV2_State_Status status, const char* why)
{
    lv2_log_error(&logger, "%s: saved program refused: %s\n", kPluginName, why);
    return status;
}

LV2_State_Status ReverbPlugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (programKey == 0)
        return refuse(LV2_STATE_ERR_NO_FEATURE, "the host maps no URIs");
    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* data = retrieve(handle, programKey, &size, &type, &flags);
    // A preset of port values alone carries no program: the ports say it all.
    if (data == nullptr)
        return LV2_STATE_SUCCESS;
    // Checked before the bytes are looked at, as the host may hold a value of another type under
    // the same key.
    if (type != chunkType)
        return refuse(LV2_STATE_ERR_BAD_TYPE, "not a chunk");
    // applied is left alone here, so the next run does not overwrite the loaded program with ports
    // that have not moved.
    switch (effect->restoreProgram(static_cast<const unsigned char*>(data), size)) {
    case ProgramBytes::loaded: return LV2_STATE_SUCCESS;
    case ProgramBytes::wrongSize: return refuse(LV2_STATE_ERR_UNKNOWN, "wrong size");
    case ProgramBytes::runsPastEnd: return refuse(LV2_STATE_ERR_UNKNOWN, "entries run past the end");
    case ProgramBytes::notAsWritten: return refuse(LV2_STATE_ERR_UNKNOWN, "not a program as this plug-in writes it");
    case ProgramBytes::noMemory: break;
    }
    // Reached only for noMemory, which is answered without a log line.
    return LV2_STATE_ERR_NO_SPACE;
}

} // namespace qo
