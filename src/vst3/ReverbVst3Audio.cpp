// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The audio side: bus arrangements, the rate, and the block with its automation. Nothing here
// allocates, locks or calls the system once processing runs.
#include <algorithm>
#include <climits>
#include <new>

#include "effect/StereoMean.h"
#include "vst3/Parameters.h"
#include "vst3/ReverbVst3.h"
#include "vst3/Vst3Constants.h"

namespace qo::vst3 {

// Mono or stereo in (a stereo input is heard as its two sides' mean), stereo out.
v3_result ReverbVst3::setBusArrangements(const v3_speaker_arrangement* inputs, std::int32_t inputCount,
                                         const v3_speaker_arrangement* outputs, std::int32_t outputCount)
{
    if (inputs == nullptr || outputs == nullptr || inputCount != 1 || outputCount != 1)
        return V3_FALSE;
    if ((inputs[0] != kMono && inputs[0] != kStereo) || outputs[0] != kStereo)
        return V3_FALSE;
    stereoInput = inputs[0] == kStereo;
    return V3_OK;
}

v3_result ReverbVst3::busArrangement(std::int32_t direction, std::int32_t index,
                                     v3_speaker_arrangement* arrangement) const
{
    if (arrangement == nullptr || index != 0 || (direction != V3_INPUT && direction != V3_OUTPUT))
        return V3_INVALID_ARG;
    *arrangement = direction == V3_INPUT && !stereoInput ? kMono : kStereo;
    return V3_OK;
}

// The rate the engine refuses is refused here; the summing buffer takes the largest block, so
// that a stereo input is summed in one piece.
v3_result ReverbVst3::setupProcessing(const v3_process_setup* setup)
{
    if (setup == nullptr || setup->symbolic_sample_size != V3_SAMPLE_32)
        return V3_FALSE;
    if (!core->startAt(setup->sample_rate))
        return V3_FALSE;
    const std::int32_t block = std::clamp(setup->max_block_size, kDefaultBlock, kLargestSummedBlock);
    if (std::size_t(block) > summed.size()) {
        try {
            summed.resize(std::size_t(block));
        } catch (const std::bad_alloc&) {
            return V3_NOMEM; // the earlier buffer stays: a larger block is summed in pieces
        }
    }
    return V3_OK;
}

std::uint32_t ReverbVst3::tailSamples() const { return core->tailSamples(); }

v3_result ReverbVst3::process(v3_process_data* data)
{
    if (data == nullptr)
        return V3_INVALID_ARG;
    if (data->symbolic_sample_size != V3_SAMPLE_32)
        return V3_FALSE;
    const std::int32_t frames = std::max(data->nframes, 0);
    const std::int32_t queues = readChanges(data->input_params);
    // Each point applies at its offset: the block is cut at every offset that holds one. An
    // empty block still reaches the effect, as a VST2 host's does.
    std::int32_t at = 0;
    applyChangesUpTo(at, queues);
    do {
        // At least one frame a turn, whatever a queue answers.
        const std::int32_t end = std::min(frames, std::max(nextChange(queues), at + 1));
        render(*data, at, end - at);
        at = end;
        applyChangesUpTo(at, queues);
    } while (at < frames);
    applyChangesUpTo(INT32_MAX, queues);
    // A plain load first: the exchange's locked write would cost every block.
    if (programLoaded.load(std::memory_order_relaxed) && programLoaded.exchange(false, std::memory_order_acquire))
        announceProgram(data->output_params);
    return V3_OK;
}

// A program changes every field behind the host's back: its values go out as the block's output
// parameter changes, which hosts take into their own copies of the parameters. (A restart asked
// from inside the host's own call to pick the program deadlocks at least one host, Ardour 7.)
void ReverbVst3::announceProgram(v3_param_changes** changes)
{
    if (changes == nullptr || *changes == nullptr)
        return;
    for (int field = 0; field < kRecordValueCount; ++field) {
        auto id = v3_param_id(field);
        std::int32_t index = 0;
        v3_param_value_queue** queue = v3_cpp_obj(changes)->add_param_data(changes, &id, &index);
        if (queue == nullptr || *queue == nullptr)
            continue;
        v3_cpp_obj(queue)->add_point(queue, 0, parameterNormalized(id), &index);
    }
}

// The queues of this block, each from its first point; beyond kMaxQueues a queue's last point
// applies at once.
std::int32_t ReverbVst3::readChanges(v3_param_changes** changes)
{
    if (changes == nullptr || *changes == nullptr)
        return 0;
    const std::int32_t count = v3_cpp_obj(changes)->get_param_count(changes);
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        v3_param_value_queue** queue = v3_cpp_obj(changes)->get_param_data(changes, i);
        if (queue == nullptr || *queue == nullptr)
            continue;
        const std::int32_t points = v3_cpp_obj(queue)->get_point_count(queue);
        const v3_param_id id = v3_cpp_obj(queue)->get_param_id(queue);
        if (points <= 0)
            continue;
        if (kept < kMaxQueues) {
            QueueCursor& c = cursors[kept++];
            c = {queue, id, -1, points, 0, 0.0};
            readNextPoint(c);
            continue;
        }
        std::int32_t offset = 0;
        double value = 0.0;
        if (v3_cpp_obj(queue)->get_point(queue, points - 1, &offset, &value) == V3_OK)
            applyNormalized(id, value);
    }
    return kept;
}

// A queue that cannot answer a point is read no further.
void ReverbVst3::readNextPoint(QueueCursor& c)
{
    if (++c.next < c.count && v3_cpp_obj(c.queue)->get_point(c.queue, c.next, &c.at, &c.value) != V3_OK)
        c.next = c.count;
}

void ReverbVst3::applyChangesUpTo(std::int32_t offset, std::int32_t queues)
{
    for (std::int32_t q = 0; q < queues; ++q) {
        QueueCursor& c = cursors[q];
        for (; c.next < c.count && c.at <= offset; readNextPoint(c))
            applyNormalized(c.id, c.value);
    }
}

// The offset of the earliest point not applied yet.
std::int32_t ReverbVst3::nextChange(std::int32_t queues) const
{
    std::int32_t next = INT32_MAX;
    for (std::int32_t q = 0; q < queues; ++q) {
        if (cursors[q].next < cursors[q].count)
            next = std::min(next, cursors[q].at);
    }
    return next;
}

// Frames [offset, offset + frames) of the block: the main input (mono, or the mean of a
// stereo pair) into the two outputs; silence where the host gave no input, nothing where it
// gave no outputs.
void ReverbVst3::render(const v3_process_data& data, std::int32_t offset, std::int32_t frames)
{
    if (data.num_output_buses < 1 || data.outputs == nullptr || data.outputs[0].channel_buffers_32 == nullptr)
        return;
    v3_audio_bus_buffers& out = data.outputs[0];
    out.channel_silence_bitset = 0;
    float* left = out.num_channels >= 1 ? out.channel_buffers_32[0] : nullptr;
    float* right = out.num_channels >= 2 ? out.channel_buffers_32[1] : nullptr;
    const v3_audio_bus_buffers* in = data.num_input_buses >= 1 ? data.inputs : nullptr;
    const float* inLeft = in != nullptr && in->channel_buffers_32 != nullptr && in->num_channels >= 1
        ? in->channel_buffers_32[0]
        : nullptr;
    const float* inRight = inLeft != nullptr && in->num_channels >= 2 ? in->channel_buffers_32[1] : nullptr;
    if (left == nullptr || right == nullptr || inLeft == nullptr) {
        for (float* channel : {left, right}) {
            if (channel != nullptr)
                std::fill(channel + offset, channel + offset + frames, 0.0f);
        }
        return;
    }
    if (inRight != nullptr)
        processStereoMean(*core, inLeft + offset, inRight + offset, left + offset, right + offset,
                          std::uint32_t(frames), summed.data(), std::uint32_t(summed.size()));
    else
        core->processReplace(inLeft + offset, left + offset, right + offset, std::uint32_t(frames));
}

} // namespace qo::vst3
