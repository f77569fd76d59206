// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The reverb network: its delay memory, filter records and level meters, and the block
// operations that run the network over host audio.
//
// Lifetime and failure, for the owner:
//   * Make an engine with ReverbEngine::create (or ReverbEngineP6::create). It answers null when
//     memory cannot be obtained, or when the rate is below kMinSampleRate or the channel
//     configuration is not one of 1->1, 1->2, 2->2; nothing is leaked and no exception escapes.
//   * Run the voicing (updateVoicing(-1, record)) before the first processing call.
//   * setSampleRate answers true only when the engine now runs at the new rate; the owner must
//     then run the voicing again. When the new memory cannot be obtained (or the rate is below
//     kMinSampleRate) it answers false, keeps every buffer of the old rate, and still resets the
//     audio state, exactly as a call with the stored rate would: the engine keeps working at
//     currentSampleRate(), which the owner compares with the rate it asked for to see the
//     failure. No exception escapes.
//   * Processing allocates nothing, takes no lock and never throws.
//   * Whatever the host feeds it, the output stays finite: input samples that are not finite
//     enter as 0 and larger ones are held to kInputLimit; a sub-block whose network output is not
//     finite or beyond kNetworkLimit silences every line and filter, as a reset does, and adds
//     no reverb.
//
// The voicing (src/voicing) computes whole voiced networks on its caller's thread, and the
// engine publishes them through its VoicingExchange; each processing call starts by adopting the
// newest complete set, whose gains, taps and coefficients it then runs throughout. The processing
// thread is the thread of the latest processing call; a host moves processing to another thread
// only between calls. A tap delay reads no farther back than the history keeps (historyLength -
// kMaxBlock samples). Until the first voicing every gain and coefficient is 0 and every tap sits
// at delay 0, so an unvoiced engine renders silence.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>

#include "engine/EngineConstants.h"
#include "engine/FilterRecords.h"
#include "engine/SampleBuffer.h"
#include "engine/VoicingExchange.h"
#include "engine/kernels/CombBank.h"
#include "engine/kernels/Lanes.h"

namespace qo {

struct ProgramRecord;

class ReverbEngine {
public:
    // memory: where the engine's buffers come from; it must outlive the engine.
    static std::unique_ptr<ReverbEngine>
    create(int sampleRate, int numInputs, int numOutputs,
           std::pmr::memory_resource* memory = std::pmr::new_delete_resource()) noexcept;

    ReverbEngine(const ReverbEngine&) = delete;
    ReverbEngine& operator=(const ReverbEngine&) = delete;

    // Stores the channel counts (when they form an accepted configuration), reallocates the delay
    // memory when the rate differs, and always silences every line and filter state. True when the
    // rate changed; see the header comment for failure.
    bool setSampleRate(int sampleRate, int numInputs, int numOutputs) noexcept;
    int currentSampleRate() const noexcept { return sampleRate; }

    // Copy the peaks since the last read into dst[0 .. count-1] (0 for absent channels) and
    // reset them. count is at most 2.
    void readInputPeaks(float* dst, int count) noexcept;
    void readOutputPeaks(float* dst, int count) noexcept;

    // Whether a new voiced set's gains glide in (kGainGlideSeconds) or take effect at once.
    // Either way a set voiced before the first call after a reset is heard at once.
    void setGainGlide(bool on) noexcept { glideGains = on; }

    // The voicing calculation (src/voicing) of what the index names: true when it names something
    // the voicing recomputes, and the recomputed set is then published whole; any other index
    // changes nothing. Any number of threads may call it at once, the processing thread
    // among them; each thread's calls take effect in its order. The processing thread never
    // waits: what it voices while another thread is voicing is published when that one is done,
    // at the latest at the start of its next processing call.
    bool updateVoicing(int index, const ProgramRecord& record);

    // n samples (1..kMaxBlock) of early reflections into left and, when given, right; alongside,
    // the late network's input through its low-pass, for renderLate, which must follow.
    virtual void renderEarly(int n, float* left, float* right);
    // n samples of late reverb into left, and into right when there are two outputs.
    virtual void renderLate(int n, float* left, float* right);
    virtual ~ReverbEngine();
    // inputs: numInputs channel pointers, outputs: numOutputs channel pointers, n frames each.
    // The pointers in both arrays advance as each sub-block completes. Outputs may alias inputs.
    virtual void processReplace(const float** inputs, std::uint32_t n, float** outputs);
    virtual void processAdd(const float** inputs, std::uint32_t n, float** outputs);

protected:
    ReverbEngine(int sampleRate, int numInputs, int numOutputs, std::pmr::memory_resource* memory);
    static bool acceptsConfiguration(int sampleRate, int numInputs, int numOutputs) noexcept;
    // The early reflections of renderEarly without the base engine's check on the equalisers.
    void renderEarlySides(int n, float* left, float* right);
    // The base engine's check: once section A has died away, silence both sections' feedback.
    static void settleEarlyEq(BiquadPairState& r);
    // Runs make() (which news an engine) and turns any failure into null.
    template <class Make> static std::unique_ptr<ReverbEngine> createGuarded(Make make) noexcept
    {
        try {
            return std::unique_ptr<ReverbEngine>(make());
        } catch (...) {
            return nullptr;
        }
    }

private:
    friend struct EngineTestAccess;

    // The rate-dependent lines, built in full before any of them replaces the engine's own.
    struct DelayLines;

    void adoptDelayLines(DelayLines& lines);
    // At the start of a call: the newest published set, with its tap delays held.
    void adoptNewestVoicing();
    // The adopted set's tap delays into earlyTapDelay and lateTapDelay, for the current history.
    void holdTapDelays();
    void findCombChunk();
    // Every line and filter state to silence; resetAudioState also clears the meters.
    void resetAudioState();
    void silenceNetwork();
    // e for this call: counts the call and picks the sign from bit 3 of the new count.
    double nextDenormalOffset();
    // The gains as they are heard: the current set's, or on their way to them.
    struct HeardGains {
        double input, master, early, late, dry, wet;
        bool operator==(const HeardGains&) const = default;
    };
    static HeardGains gainsOf(const VoicedNetwork& v);
    // Where the heard gains stand after m more samples of their glide towards target.
    HeardGains glided(const HeardGains& target, int m) const;
    void processCall(const float** inputs, std::uint32_t n, float** outputs, bool replacing);
    // The input times g + step * (j + 1) at sample j (step 0 while the gain holds still).
    void inputStage(const float** inputs, int m, double e, double g, double step, float** dryOutputs);
    void mixOutputs(const HeardGains& from, const HeardGains& to, int m, float** outputs, bool replacing);
    void advanceHistory(int m);
    // The first of the n samples a tap at `delay` reads in the current sub-block.
    const float* historyRun(int delay, int n) const;
    void renderSubBlock(int m);
    void healWhenFaulted(int m);
    // The comb lines as the kernels see them.
    kernel::CombBank combBank();

    int sampleRate;
    int numInputs;
    int numOutputs;
    std::pmr::memory_resource* memory;
    // A ring of historyLength samples whose first kMaxBlock samples are repeated after its end, so
    // every run of up to kMaxBlock samples reads contiguously; historyEnd is the ring index one past
    // the newest sample.
    SampleBuffer preDelayBuffer;
    int historyLength;
    int historyEnd = 0;
    SampleBuffer diffuserBuffer[2];
    float* diffuserPos[2];
    kernel::Line diffuserLine[2];
    // Each comb line: the samples of combLine, then the repeat of its first ones the kernels keep.
    SampleBuffer combBuffer[kCombCount];
    kernel::Line combLine[kCombCount];
    float* combPos[kCombCount];
    float* combTapR[kCombCount];
    // Block buffers: one allocation each for the early and late pairs, left half then right half.
    // The late network's input (after its low-pass and diffusers) waits in the right late half,
    // which the comb bank overwrites only behind its reading.
    SampleBuffer earlyOutStorage;
    SampleBuffer lateOutStorage;
    float* earlyOut[2];
    float* lateOut[2];
    // The comb bank's chunk for the current lines and channel count (the lags never change).
    int combChunk = 0;
    // The adopted set's tap delays, held to 0 .. historyLength - kMaxBlock.
    int earlyTapDelay[2][kEarlyTapsPerSide]{};
    int lateTapDelay = 0;
    // The filters' states, held in the engine object itself; their coefficients are the adopted
    // set's, but for the DC blockers', which the rate at construction sets.
    BiquadPairState earlyEqL{};
    OnePoleState earlyLowpassL[3]{};
    BiquadPairState earlyEqR{};
    OnePoleState earlyLowpassR[3]{};
    OnePoleState lateInputLowpass{};
    CombDampingState combDamping[kCombCount]{};
    OnePoleState dcBlock[2]{};
    OnePoleCoefficients dcBlocker{};
    // Written by the audio thread, read and reset by the editor's.
    std::atomic<float> inputPeak[2] = {0.0f, 0.0f};
    std::atomic<float> outputPeak[2] = {0.0f, 0.0f};
    // The voiced network in use is voicing.current().
    VoicingExchange voicing;
    std::uint32_t blockCounter = 0;
    HeardGains heard{};
    bool glideGains = true;
    bool snapGains = true; // until the first call after a reset
};

} // namespace qo
