// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One CLAP instance: the door onto the format-neutral effect. Parameter events become stored
// fields at their sample, the state is the program's preset chunk, the editor's edits go back
// to the host as parameter events, and the audio runs through the replacing routine.
#pragma once

#include <clap/ext/params.h>
#include <clap/host.h>
#include <clap/process.h>
#include <clap/stream.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "clap/ClapEditor.h"
#include "clap/ClapExtensions.h"
#include "clap/EditQueue.h"
#include "clap/HostThreads.h"
#include "effect/EditorLink.h"
#include "effect/ReverbCore.h"

namespace qo {

class ClapReverb final : public EditListener {
public:
    // Null when the effect cannot be made. The host is not asked anything yet.
    static std::unique_ptr<ClapReverb> create(const clap_host_t* host) noexcept;
    ~ClapReverb();

    // The host's extensions, asked once the host may be called.
    void init();
    const HostThreads& threads() const { return hostThreads; }
    ClapEditor& editor() { return gui; }

    // False at a rate the engine refuses; holds what processing needs for `maxFrames`.
    bool activate(double rate, std::uint32_t maxFrames);
    void deactivate() { active = false; }
    bool isActive() const { return active; }
    bool startProcessing();
    void stopProcessing() { processing.store(false, std::memory_order_release); }
    // Clears the tail.
    void reset() { core->resume(); }
    // Allocates nothing. A block without usable outputs still takes its events.
    clap_process_status process(const clap_process_t& block);
    void flush(const clap_input_events_t* in, const clap_output_events_t* out);

    bool paramValue(clap_id id, double* value) const;
    bool save(const clap_ostream_t* stream) const;
    // Refused, changing nothing, unless the stream holds a program exactly as save writes it.
    bool load(const clap_istream_t* stream);

    std::uint32_t inputChannels() const { return inputWidth; }
    // The port layout, while inactive.
    bool selectPortConfig(clap_id id);
    // The effect's tail: samples until the program's output has fallen 96 dB below its peak.
    std::uint32_t tailSamples() const;

    void fieldEdited(int field) override;

private:
    struct BlockAudio {
        const float* first = nullptr;  // input channel 0
        const float* second = nullptr; // input channel 1, when the two are heard as one
        float* left = nullptr;
        float* right = nullptr;
    };

    ClapReverb(const clap_host_t* host, std::unique_ptr<ReverbCore> core);
    BlockAudio audioOf(const clap_process_t& block) const;
    void render(const BlockAudio& audio, std::uint32_t from, std::uint32_t count);
    void apply(const clap_event_header_t& event);
    void applyAll(const clap_input_events_t* in);
    void tellEdits(const clap_output_events_t* out);
    void tellTailChange();

    const clap_host_t* host;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_tail_t* hostTail = nullptr;
    HostThreads hostThreads;
    std::unique_ptr<ReverbCore> core;
    EditorLink link;
    EditQueue edits;
    ClapEditor gui;
    std::uint32_t inputWidth = 1;
    bool active = false;
    std::atomic<bool> processing{false};
    // The effect's change count and tail length as the audio thread last told the host.
    std::uint32_t seenChanges = 0;
    std::uint32_t toldTail = 0;
    // The input as the engine hears it, where it is not the host's own channel: the mean of two
    // channels, or silence for a missing input.
    std::vector<float> mono;
};

} // namespace qo
