// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clap/ClapReverb.h"

#include <algorithm>
#include <new>

#include "clap/ParamTable.h"
#include "clap/PortLayouts.h"
#include "clap/StateStream.h"
#include "effect/ProgramChunk.h"
#include "effect/StereoMean.h"

namespace qo {

namespace {

// The longest run the input buffer takes at once; longer blocks are heard in pieces.
constexpr std::uint32_t kLongestPiece = 8192;

// An output list that is null or lacks try_push swallows the event, so process and flush can hand
// on the host's pointer untested.
void push(const clap_output_events_t* out, const clap_event_header_t& event)
{
    if (out != nullptr && out->try_push != nullptr)
        out->try_push(out, &event);
}

// Time 0 places an outgoing event at the block's first sample, which fits because the edits are
// told before any incoming event is read.
clap_event_header_t headerOf(std::uint32_t size, std::uint16_t type)
{
    return clap_event_header_t{size, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

void pushGesture(const clap_output_events_t* out, std::uint16_t type, clap_id id)
{
    // The size covers the whole gesture, not just its header: push passes on the header alone, and
    // the receiver reaches the id behind it through that size.
    const clap_event_param_gesture_t gesture{headerOf(sizeof(clap_event_param_gesture_t), type), id};
    push(out, gesture.header);
}

void pushValue(const clap_output_events_t* out, clap_id id, double value)
{
    // The null is an empty cookie, and the four -1 are wildcards for note, port, channel and key:
    // the value holds for the whole plug-in, not for one voice.
    const clap_event_param_value_t event{
        headerOf(sizeof(clap_event_param_value_t), CLAP_EVENT_PARAM_VALUE), id, nullptr, -1, -1, -1, -1, value};
    push(out, event.header);
}

} // namespace

std::unique_ptr<ClapReverb> ClapReverb::create(const clap_host_t* host) noexcept
{
    std::unique_ptr<ReverbCore> core = ReverbCore::create(MixRule(true));
    if (!core)
        return nullptr;
    // Plain new because the constructor is private, and nothrow so that lack of memory gives null.
    // In that case the local pointer still owns the core and frees it.
    return std::unique_ptr<ClapReverb>(new (std::nothrow) ClapReverb(host, std::move(core)));
}

// Members are built in the header's order: core, then link, then gui, each needing the one before
// it. `this->core` matters, as plain `core` names the parameter, which has been moved from by
// then.
ClapReverb::ClapReverb(const clap_host_t* host, std::unique_ptr<ReverbCore> core)
    : host(host), core(std::move(core)), link(*this->core, *this), gui(link)
{}

// Members go in reverse order, so gui and link are gone before the core they reach into.
ClapReverb::~ClapReverb() = default;

void ClapReverb::init()
{
    hostThreads.findCheck(host);
    // A host without an extension leaves its pointer null, so each later use tests the pointer and
    // the function in it.
    hostParams = static_cast<const clap_host_params_t*>(host->get_extension(host, CLAP_EXT_PARAMS));
    hostTail = static_cast<const clap_host_tail_t*>(host->get_extension(host, CLAP_EXT_TAIL));
    gui.findHost(host);
}

bool ClapReverb::activate(double rate, std::uint32_t maxFrames)
{
    if (active)
        return false;
    // Sized here so that process need not allocate. A maxFrames of 0 gives 1 sample, 512 gives
    // 512, and 48000 gives 8192.
    mono.assign(std::clamp<std::uint32_t>(maxFrames, 1, kLongestPiece), 0.0f);
    active = core->startAt(rate);
    // Both figures are taken after startAt, so the first block reports only a tail that differs
    // from the one at activation.
    seenChanges = core->changeCount();
    toldTail = core->tailSamples();
    return active;
}

bool ClapReverb::startProcessing()
{
    if (!active)
        return false;
    // From here on fieldEdited leaves its edits to the next block instead of asking the host for a
    // flush.
    processing.store(true, std::memory_order_release);
    return true;
}

ClapReverb::BlockAudio ClapReverb::audioOf(const clap_process_t& block) const
{
    BlockAudio audio;
    if (block.audio_outputs != nullptr && block.audio_outputs_count > 0) {
        clap_audio_buffer_t& out = block.audio_outputs[0];
        // The output is written as varying samples; a constant bit left set would let the host
        // read one sample for the whole channel.
        out.constant_mask = 0;
        // Without 32-bit data and two channels, left and right stay null, and render then writes
        // nothing.
        if (out.data32 != nullptr && out.channel_count >= 2) {
            audio.left = out.data32[0];
            audio.right = out.data32[1];
        }
    }
    if (block.audio_inputs != nullptr && block.audio_inputs_count > 0) {
        const clap_audio_buffer_t& in = block.audio_inputs[0];
        if (in.data32 != nullptr && in.channel_count >= 1)
            audio.first = in.data32[0];
        // Under the one-channel layout a two-channel buffer still leaves `second` null, so render
        // hears channel 0 alone.
        if (in.data32 != nullptr && in.channel_count >= 2 && inputWidth == 2 && audio.first != nullptr)
            audio.second = in.data32[1];
    }
    return audio;
}

clap_process_status ClapReverb::process(const clap_process_t& block)
{
    if (!active)
        return CLAP_PROCESS_ERROR;
    // Edits go out before this block's events touch the record, so an overflowed field is reported
    // with the value it had before them.
    tellEdits(block.out_events);
    const BlockAudio audio = audioOf(block);
    const clap_input_events_t* in = block.in_events;
    const std::uint32_t count = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size(in) : 0;
    // Each event takes effect at its sample: the block is heard in spans between them.
    std::uint32_t done = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const clap_event_header_t* event = in->get(in, i);
        if (event == nullptr)
            continue;
        // The clamp keeps spans in order even when event times are not. With 512 frames and events
        // at 100, 80 and 600, samples 0 to 99 are rendered, the first two events both apply at
        // 100, samples 100 to 511 follow, and the third applies at the end.
        const std::uint32_t at = std::clamp(event->time, done, block.frames_count);
        if (at > done) {
            render(audio, done, at - done);
            done = at;
        }
        apply(*event);
    }
    // An empty block is a call all the same, as it is for the other doors.
    if (done < block.frames_count || block.frames_count == 0)
        render(audio, done, block.frames_count - done);
    // Comes after the events, so a tail they changed is told in this same block.
    tellTailChange();
    return CLAP_PROCESS_CONTINUE;
}

// A change of the record (the host's, the editor's or a loaded state) may change the tail: the
// host hears of it once, from the next block, and only when the length did change.
void ClapReverb::tellTailChange()
{
    // The count is a cheap first test: the tail length is asked for only when something in the
    // effect has changed.
    const std::uint32_t changes = core->changeCount();
    if (changes == seenChanges)
        return;
    seenChanges = changes;
    const std::uint32_t tail = core->tailSamples();
    if (tail == toldTail)
        return;
    toldTail = tail;
    if (hostTail != nullptr && hostTail->changed != nullptr)
        hostTail->changed(host);
}

void ClapReverb::render(const BlockAudio& audio, std::uint32_t from, std::uint32_t count)
{
    if (audio.left == nullptr || audio.right == nullptr)
        return;
    // A single channel goes straight to the core without passing through the mono buffer.
    if (audio.first != nullptr && audio.second == nullptr) {
        core->processReplace(audio.first + from, audio.left + from, audio.right + from, count);
        return;
    }
    // Two channels heard as one, or no input at all.
    const bool two = audio.second != nullptr;
    // The offset is added only to real channels; a missing input stays null rather than becoming
    // null plus `from`.
    processStereoMean(*core, two ? audio.first + from : nullptr, two ? audio.second + from : nullptr, audio.left + from,
                      audio.right + from, count, mono.data(), static_cast<std::uint32_t>(mono.size()));
}

void ClapReverb::apply(const clap_event_header_t& event)
{
    // The size is tested before the cast below, since reading param_id and value from a shorter
    // event would run past its end.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE ||
        event.size < sizeof(clap_event_param_value_t))
        return;
    const auto& change = reinterpret_cast<const clap_event_param_value_t&>(event);
    const int field = fieldOfParam(change.param_id);
    if (field < 0)
        return;
    const std::int32_t current = core->fieldValue(field);
    // Passing the current value makes a NaN from the host come back unchanged, so the test below
    // drops it.
    const std::int32_t stored = storedFromParam(field, change.value, current);
    if (stored != current)
        core->storeField(field, stored);
}

void ClapReverb::applyAll(const clap_input_events_t* in)
{
    // Event times are ignored here: a flush has no audio to split, so the events simply apply in
    // list order.
    if (in == nullptr || in->size == nullptr || in->get == nullptr)
        return;
    const std::uint32_t count = in->size(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (const clap_event_header_t* event = in->get(in, i))
            apply(*event);
    }
}

void ClapReverb::flush(const clap_input_events_t* in, const clap_output_events_t* out)
{
    tellEdits(out);
    applyAll(in);
}

void ClapReverb::tellEdits(const clap_output_events_t* out)
{
    // Each edit is wrapped in its own begin and end, so the host sees a finished touch. The second
    // function supplies the value for fields that overflowed the queue.
    edits.take(
        [out](const FieldEdit& edit) {
            const auto id = static_cast<clap_id>(edit.field);
            pushGesture(out, CLAP_EVENT_PARAM_GESTURE_BEGIN, id);
            pushValue(out, id, edit.value);
            pushGesture(out, CLAP_EVENT_PARAM_GESTURE_END, id);
        },
        [this](int field) { return paramFromStored(field, core->fieldValue(field)); });
}

void ClapReverb::fieldEdited(int field)
{
    // Queued before the flush is requested, so a flush that comes at once already finds the edit.
    edits.put(FieldEdit{field, paramFromStored(field, core->fieldValue(field))});
    // While processing, the next block tells the host; otherwise it is asked for a flush.
    if (!processing.load(std::memory_order_acquire) && hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush(host);
}

bool ClapReverb::paramValue(clap_id id, double* value) const
{
    const int field = fieldOfParam(id);
    if (field < 0 || value == nullptr)
        return false;
    *value = paramFromStored(field, core->fieldValue(field));
    return true;
}

bool ClapReverb::save(const clap_ostream_t* stream) const
{
    const std::vector<unsigned char> bytes = core->chunk(true);
    return writeWhole(stream, bytes.data(), bytes.size());
}

bool ClapReverb::load(const clap_istream_t* stream)
{
    std::vector<unsigned char> bytes(largestPresetChunkSize());
    const std::int64_t size = readWhole(stream, bytes.data(), bytes.size());
    // The sign is tested first, because a negative size cast to size_t would become a huge length.
    if (size < 0 || core->restoreProgram(bytes.data(), static_cast<std::size_t>(size)) != ProgramBytes::loaded)
        return false;
    // A loaded program changes values without any parameter events, so the host is told to read
    // them all again.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

bool ClapReverb::selectPortConfig(clap_id id)
{
    const std::uint32_t channels = inputChannelsOfConfig(id);
    // Refused while active because audioOf reads the width during processing; zero channels marks
    // an id that names no usable layout.
    if (active || channels == 0)
        return false;
    inputWidth = channels;
    return true;
}

std::uint32_t ClapReverb::tailSamples() const { return core->tailSamples(); }

} // namespace qo
