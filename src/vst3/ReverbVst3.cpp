// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/ReverbVst3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "effect/ProgramChunk.h"
#include "program/FactoryPrograms.h"
#include "vst3/Parameters.h"
#include "vst3/ReverbVst3Tables.h"
#include "vst3/Utf16Text.h"
#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Editor.h"

namespace qo::vst3 {

ReverbVst3* ReverbVst3::create() noexcept
{
    std::unique_ptr<ReverbCore> core = ReverbCore::create(MixRule(true));
    if (core == nullptr)
        return nullptr;
    return guarded<ReverbVst3*>(nullptr, [&] { return new ReverbVst3(std::move(core)); });
}

ReverbVst3::ReverbVst3(std::unique_ptr<ReverbCore> effect) : core(std::move(effect)), summed(kDefaultBlock)
{
    componentSlot.table = &kComponentTable;
    processorSlot.table = &kProcessorTable;
    controllerSlot.table = &kControllerTable;
    unitSlot.table = &kUnitTable;
}

ReverbVst3::~ReverbVst3() { setComponentHandler(nullptr); }

v3_result ReverbVst3::queryInterface(const v3_tuid iid, void** object)
{
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_base_iid) ||
        v3_tuid_match(iid, v3_component_iid))
        return answerInterface(true, componentSlot, object);
    if (v3_tuid_match(iid, v3_audio_processor_iid))
        return answerInterface(true, processorSlot, object);
    if (v3_tuid_match(iid, v3_edit_controller_iid))
        return answerInterface(true, controllerSlot, object);
    return answerInterface(v3_tuid_match(iid, v3_unit_information_iid), unitSlot, object);
}

std::uint32_t ReverbVst3::unref()
{
    const std::uint32_t left = refs.drop();
    if (left == 0)
        delete this;
    return left;
}

// A host initialises the one object as component and again as controller; both are the same.
v3_result ReverbVst3::initialize(v3_funknown**) { return V3_OK; }

v3_result ReverbVst3::terminate()
{
    setComponentHandler(nullptr);
    return V3_OK;
}

// The controller is this same class: a host that makes it apart gets a second instance, which
// serves as a controller through the state and the parameters alone.
v3_result ReverbVst3::controllerClassId(v3_tuid classId)
{
    if (classId == nullptr)
        return V3_INVALID_ARG;
    std::memcpy(classId, kClassId, sizeof(v3_tuid));
    return V3_OK;
}

std::int32_t ReverbVst3::busCount(std::int32_t media, std::int32_t) const { return media == V3_AUDIO ? 1 : 0; }

v3_result ReverbVst3::busInfo(std::int32_t media, std::int32_t direction, std::int32_t index, v3_bus_info* info) const
{
    if (info == nullptr || media != V3_AUDIO || index != 0 || (direction != V3_INPUT && direction != V3_OUTPUT))
        return V3_INVALID_ARG;
    *info = {};
    info->media_type = V3_AUDIO;
    info->direction = direction;
    const bool input = direction == V3_INPUT;
    info->channel_count = input && !stereoInput ? ReverbCore::kInputs : ReverbCore::kOutputs;
    toUtf16(input ? "Input" : "Output", info->bus_name, 128);
    info->bus_type = V3_MAIN;
    info->flags = V3_DEFAULT_ACTIVE;
    return V3_OK;
}

v3_result ReverbVst3::activateBus(std::int32_t media, std::int32_t direction, std::int32_t index)
{
    const bool known = media == V3_AUDIO && index == 0 && (direction == V3_INPUT || direction == V3_OUTPUT);
    return known ? V3_OK : V3_INVALID_ARG;
}

// Activation starts from silence, as a VST2 host's resume does.
v3_result ReverbVst3::setActive(bool active)
{
    if (active)
        core->resume();
    return V3_OK;
}

v3_result ReverbVst3::getState(v3_bstream** stream)
{
    if (stream == nullptr || *stream == nullptr)
        return V3_INVALID_ARG;
    std::vector<unsigned char> bytes = core->chunk(true);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::int32_t written = 0;
        const v3_result answer =
            v3_cpp_obj(stream)->write(stream, bytes.data() + at, std::int32_t(bytes.size() - at), &written);
        if (answer != V3_OK || written <= 0 || std::size_t(written) > bytes.size() - at)
            return V3_FALSE;
        at += std::size_t(written);
    }
    return V3_OK;
}

// Reads the stream up to one byte past the longest program this door writes: a stream that
// holds that byte is longer than any program and refused; otherwise the program is restored
// only when the bytes are one, whole.
v3_result ReverbVst3::readProgramBytes(v3_bstream** stream)
{
    if (stream == nullptr || *stream == nullptr)
        return V3_INVALID_ARG;
    std::vector<unsigned char> bytes(largestPresetChunkSize() + 1);
    std::size_t size = 0;
    while (size < bytes.size()) {
        std::int32_t read = 0;
        const v3_result answer =
            v3_cpp_obj(stream)->read(stream, bytes.data() + size, std::int32_t(bytes.size() - size), &read);
        if (answer != V3_OK || read <= 0)
            break;
        size += std::min(std::size_t(read), bytes.size() - size);
    }
    if (size > largestPresetChunkSize())
        return V3_FALSE;
    return core->restoreProgram(bytes.data(), size) == ProgramBytes::loaded ? V3_OK : V3_FALSE;
}

v3_result ReverbVst3::setState(v3_bstream** stream) { return readProgramBytes(stream); }

// The same object took the state as component already; a controller made apart takes it here.
v3_result ReverbVst3::setComponentState(v3_bstream** stream) { return readProgramBytes(stream); }

v3_result ReverbVst3::parameterInfo(std::int32_t index, v3_param_info* info) const
{
    return info != nullptr && describeParameter(index, *info) ? V3_OK : V3_INVALID_ARG;
}

v3_result ReverbVst3::parameterString(v3_param_id id, double normalized, std::int16_t* text) const
{
    char utf8[128];
    if (text == nullptr || !parameterText(id, normalized, utf8, sizeof utf8))
        return V3_INVALID_ARG;
    toUtf16(utf8, text, 128);
    return V3_OK;
}

v3_result ReverbVst3::parameterFromString(v3_param_id id, const std::int16_t* text, double* normalized) const
{
    if (text == nullptr || normalized == nullptr)
        return V3_INVALID_ARG;
    return parameterFromText(id, fromUtf16(text, 128).c_str(), normalized) ? V3_OK : V3_FALSE;
}

double ReverbVst3::parameterNormalized(v3_param_id id) const
{
    const int field = fieldOfId(id);
    if (field >= 0)
        return normalizedFromStored(field, core->fieldValue(field));
    return id == kProgramParameter ? normalizedFromProgram(program.load(std::memory_order_relaxed)) : 0.0;
}

v3_result ReverbVst3::setParameterNormalized(v3_param_id id, double normalized)
{
    if (fieldOfId(id) < 0 && id != kProgramParameter)
        return V3_INVALID_ARG;
    if (!std::isfinite(normalized))
        return V3_FALSE;
    if (id != kProgramParameter) {
        applyNormalized(id, normalized);
        return V3_OK;
    }
    // A host's own pick loads the program even when it is the last one picked: the user asks
    // for it again. The host hears the program's values from the next block (see process).
    selectFactoryProgram(*programFromNormalized(normalized), true);
    return V3_OK;
}

void ReverbVst3::applyNormalized(v3_param_id id, double normalized)
{
    const int field = fieldOfId(id);
    if (field < 0) {
        if (const std::optional<int> picked =
                id == kProgramParameter ? programFromNormalized(normalized) : std::nullopt)
            selectFactoryProgram(*picked, false);
        return;
    }
    const std::optional<std::int32_t> stored = storedFromNormalized(field, normalized);
    if (stored && *stored != core->fieldValue(field))
        core->storeField(field, *stored);
}

// From automation, only a change of program loads one: a host that sends the program it just
// picked through the controller again to the processor, or sends the value again after a state
// load, keeps the sound it has.
void ReverbVst3::selectFactoryProgram(int picked, bool always)
{
    if (program.exchange(picked, std::memory_order_relaxed) == picked && !always)
        return;
    core->loadRecord(kWholeRecord, kFactoryPrograms[std::size_t(picked)]);
    programLoaded.store(true, std::memory_order_release);
}

v3_result ReverbVst3::setComponentHandler(v3_component_handler** newHandler)
{
    holdReference(handler, newHandler);
    return V3_OK;
}

void ReverbVst3::fieldEdited(int field)
{
    if (handler == nullptr)
        return;
    const auto id = v3_param_id(field);
    v3_cpp_obj(handler)->begin_edit(handler, id);
    v3_cpp_obj(handler)->perform_edit(handler, id, parameterNormalized(id));
    v3_cpp_obj(handler)->end_edit(handler, id);
}

v3_plugin_view** ReverbVst3::createView(const char* name)
{
    if (name == nullptr || std::strcmp(name, "editor") != 0)
        return nullptr;
    return Vst3Editor::create(*this);
}

v3_result ReverbVst3::unitInfo(std::int32_t index, v3_unit_info* info) const
{
    if (info == nullptr || index != 0)
        return V3_INVALID_ARG;
    info->id = kRootUnit;
    info->parent_unit_id = kNoParentUnit;
    toUtf16(kPluginName, info->name, 128);
    info->program_list_id = kFactoryProgramList;
    return V3_OK;
}

v3_result ReverbVst3::programListInfo(std::int32_t index, v3_program_list_info* info) const
{
    if (info == nullptr || index != 0)
        return V3_INVALID_ARG;
    info->id = kFactoryProgramList;
    toUtf16("Factory programs", info->name, 128);
    info->programCount = kFactoryProgramCount;
    return V3_OK;
}

v3_result ReverbVst3::programName(std::int32_t list, std::int32_t index, std::int16_t* name) const
{
    if (name == nullptr || list != kFactoryProgramList || index < 0 || index >= kFactoryProgramCount)
        return V3_INVALID_ARG;
    toUtf16(kFactoryPrograms[std::size_t(index)].name, name, 128);
    return V3_OK;
}

} // namespace qo::vst3
