#include "lv2/ReverbPlugin.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "effect/ProgramChunk.h"
#include "effect/RecordFieldInfo.h"
#include "lv2/HostFeature.h"

namespace qo {

namespace {

std::int32_t defaultStored(int field) { return recordValue(kDefaultRecord, field); }

} // namespace

ReverbPlugin* ReverbPlugin::create(double rate, const LV2_Feature* const* features) noexcept
{
    auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(hostFeature(features, LV2_URID__map)));
    auto* log = static_cast<LV2_Log_Log*>(const_cast<void*>(hostFeature(features, LV2_LOG__log)));
    ReverbEffect* effect = ReverbEffect::create(nullptr, std::pmr::new_delete_resource(), HostRoutine::replacing);
    if (effect == nullptr)
        return nullptr;
    ReverbPlugin* plugin = new (std::nothrow) ReverbPlugin(effect, map, log);
    if (plugin == nullptr) {
        delete effect;
        return nullptr;
    }
    if (!plugin->effect->startAt(rate)) {
        delete plugin;
        return nullptr;
    }
    return plugin;
}

ReverbPlugin::ReverbPlugin(ReverbEffect* effect, LV2_URID_Map* map, LV2_Log_Log* log)
    : effect(effect), programKey(map != nullptr ? map->map(map->handle, kProgramStateUri) : 0),
      chunkType(map != nullptr ? map->map(map->handle, LV2_ATOM__Chunk) : 0)
{
    lv2_log_logger_init(&logger, map, log);
    // Ports still at their defaults leave the record as the effect made it.
    for (int field = 0; field < kRecordValueCount; ++field)
        applied[field] = defaultStored(field);
}

void ReverbPlugin::connect(std::uint32_t port, void* data)
{
    int field = lv2port::fieldOfPort(port);
    if (field >= 0) {
        controls[field] = static_cast<const float*>(data);
    } else if (port == lv2port::kInput) {
        input = static_cast<const float*>(data);
    } else if (port == lv2port::kLeftOutput || port == lv2port::kRightOutput) {
        outputs[port - lv2port::kLeftOutput] = static_cast<float*>(data);
    } else if (port >= lv2port::kInputMeter && port < lv2port::kPortCount) {
        meters[port - lv2port::kInputMeter] = static_cast<float*>(data);
    }
}

void ReverbPlugin::activate() { effect->resume(); }

// A room change keeps the early equaliser of the previous room (the VST2 parameters' way);
// here it is designed again for the new room, as a colour change designs it, so that a preset
// or a host's change of room sounds as the program loaded whole.
void ReverbPlugin::applyControls()
{
    bool roomChanged = false;
    for (int field = 0; field < kRecordValueCount; ++field) {
        if (controls[field] == nullptr)
            continue;
        std::int32_t stored = storedFromUnits(field, *controls[field], defaultStored(field));
        if (stored == applied[field])
            continue;
        applied[field] = stored;
        effect->storeParameter(parameterOfField(field), stored);
        roomChanged =
            roomChanged || field == fieldOf(&ProgramRecord::roomShape) || field == fieldOf(&ProgramRecord::roomSize);
    }
    if (roomChanged) {
        effect->storeParameter(kEarlyColorParameter, effect->currentRecord().earlyColor);
    }
}

void ReverbPlugin::run(std::uint32_t frames)
{
    applyControls();
    if (input != nullptr && outputs[0] != nullptr && outputs[1] != nullptr) {
        float* in[1] = {const_cast<float*>(input)};
        float* out[2] = {outputs[0], outputs[1]};
        // The engine cuts any block into sub-blocks itself; a count beyond int32 comes in pieces.
        // An empty block is a call all the same, as it is for the VST2 routine.
        do {
            std::uint32_t part = std::min<std::uint32_t>(frames, INT32_MAX);
            effect->processReplacing(in, out, static_cast<std::int32_t>(part));
            in[0] += part;
            out[0] += part;
            out[1] += part;
            frames -= part;
        } while (frames > 0);
    } else {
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
    effect->readLevels(in, 2, out, 2);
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
    void* data = nullptr;
    std::int32_t size = effect->getChunk(&data, true);
    if (size <= 0 || data == nullptr)
        return LV2_STATE_ERR_NO_SPACE;
    return store(handle, programKey, data, static_cast<std::size_t>(size), chunkType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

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
    if (type != chunkType)
        return refuse(LV2_STATE_ERR_BAD_TYPE, "not a chunk");
    // A program chunk holds all values and a name of at most the record's length.
    ProgramRecord trial = effect->currentRecord();
    const std::size_t largest = presetChunkSize(ProgramRecord{}) + kRecordNameSize - 1;
    if (size < presetChunkSize(ProgramRecord{}) || size > largest) {
        return refuse(LV2_STATE_ERR_UNKNOWN, "wrong size");
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> written;
    try {
        if (!readPresetChunk(bytes, static_cast<std::intptr_t>(size), trial, effect->mixRule())) {
            return refuse(LV2_STATE_ERR_UNKNOWN, "entries run past the end");
        }
        written.resize(presetChunkSize(trial));
    } catch (...) {
        return LV2_STATE_ERR_NO_SPACE;
    }
    writePresetChunk(trial, written.data());
    if (written.size() != size || std::memcmp(written.data(), bytes, size) != 0) {
        return refuse(LV2_STATE_ERR_UNKNOWN, "not a program as this plug-in writes it");
    }
    return effect->loadPresetChunk(bytes, static_cast<std::intptr_t>(size))
        ? LV2_STATE_SUCCESS
        : refuse(LV2_STATE_ERR_UNKNOWN, "unreadable");
}

} // namespace qo
