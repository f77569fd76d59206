// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The straightforward engine, kept in the tests as the reference the production engine must
// match bit for bit: a linear history moved down once per sub-block, every stage one loop per
// structure. Test-only; voiced by copying the production engine's voicing (ReferenceVoicing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>

#include "engine/EngineConstants.h"
#include "engine/ReferenceKernels.h"
#include "engine/SampleBuffer.h"

namespace qo::test {

class ReferenceEngine {
public:
    // memory: where the engine's buffers come from; it must outlive the engine.
    static std::unique_ptr<ReferenceEngine>
    create(int sampleRate, int numInputs, int numOutputs,
           std::pmr::memory_resource* memory = std::pmr::new_delete_resource()) noexcept;

    ReferenceEngine(const ReferenceEngine&) = delete;
    ReferenceEngine& operator=(const ReferenceEngine&) = delete;

    // Stores the channel counts (when they form an accepted configuration), reallocates the delay
    // memory when the rate differs, and always silences every line and filter state. True when the
    // rate changed; see the header comment for failure.
    bool setSampleRate(int sampleRate, int numInputs, int numOutputs) noexcept;
    int currentSampleRate() const noexcept { return sampleRate; }

    // Copy the peaks since the last read into dst[0 .. count-1] (0 for absent channels) and
    // reset them. count is at most 2.
    void readInputPeaks(float* dst, int count) noexcept;
    void readOutputPeaks(float* dst, int count) noexcept;

    // The record operations the reference's reset and voicing use, and its equaliser, which the
    // variant overrides.
    virtual void clearOnePole(OnePoleRecord& r);
    virtual void clearBiquadPair(BiquadPairRecord& r);
    virtual void runBiquadPair(BiquadPairRecord& r, float* buffer, int n);
    // coefficients: c0, c1, c3, c4, c9.
    virtual void setCombDamping(CombDampingRecord& r, const double coefficients[5]);
    virtual void clearCombDamping(CombDampingRecord& r);
    // n samples (1..kMaxBlock) of early reflections into left and, when given, right.
    virtual void renderEarly(int n, float* left, float* right);
    // n samples of late reverb into left, and into right when there are two outputs.
    virtual void renderLate(int n, float* left, float* right);
    virtual ~ReferenceEngine();
    // inputs: numInputs channel pointers, outputs: numOutputs channel pointers, n frames each.
    // The pointers in both arrays advance as each sub-block completes. Outputs may alias inputs.
    virtual void processReplace(const float** inputs, std::uint32_t n, float** outputs);
    virtual void processAdd(const float** inputs, std::uint32_t n, float** outputs);

protected:
    ReferenceEngine(int sampleRate, int numInputs, int numOutputs, std::pmr::memory_resource* memory);
    static bool acceptsConfiguration(int sampleRate, int numInputs, int numOutputs) noexcept;
    // Runs make() (which news an engine) and turns any failure into null.
    template <class Make> static std::unique_ptr<ReferenceEngine> createGuarded(Make make) noexcept
    {
        try {
            return std::unique_ptr<ReferenceEngine>(make());
        } catch (...) {
            return nullptr;
        }
    }

private:
    friend struct ReferenceVoicing;

    // The rate-dependent lines, built in full before any of them replaces the engine's own.
    struct DelayLines;

    void adoptDelayLines(DelayLines& lines);
    void resetAudioState();
    // e for this call: counts the call and picks the sign from bit 3 of the new count.
    double nextDenormalOffset();
    void inputStage(const float** inputs, int m, double e, float** dryOutputs);
    void shiftHistory(int m);
    void renderSubBlock(int m);
    // One call, cut into sub-blocks of at most kMaxBlock: each one's input (copied to the outputs
    // as the dry signal when replacing) and network, then mix(out, early, late, peak) on every
    // output sample, which writes out and follows the output meter's peak.
    template <class Mix>
    void processSubBlocks(const float** inputs, std::uint32_t n, float** outputs, bool replacing, Mix mix);

    int sampleRate;
    double omegaScale;
    int numInputs;
    int numOutputs;
    // The mix's gains: the dry and wet signal's, the input's into the network, the output's over
    // the whole mix, and the late and early reverb's.
    struct Gains {
        float dry, wet, input, output, late, early;
    };
    Gains gains{};
    std::pmr::memory_resource* memory;
    SampleBuffer preDelayBuffer;
    int historyLength;
    SampleBuffer diffuserBuffer[2];
    float* diffuserPos[2];
    int diffuserLength[2];
    double diffuserGain[2] = {0.0, 0.0};
    SampleBuffer combBuffer[kCombCount];
    int combLength[kCombCount];
    float* combPos[kCombCount];
    float combGainL[kCombCount] = {};
    float* combTapR[kCombCount];
    float combGainR[kCombCount] = {};
    // Block buffers: one allocation each for the early and late pairs, left half then right half.
    SampleBuffer earlyOutStorage;
    SampleBuffer lateOutStorage;
    float* earlyOut[2];
    float* lateOut[2];
    SampleBuffer lateScratch;
    int maxBlock = kMaxBlock;
    float* lateTap;
    float* earlyTapL[8];
    float earlyTapGainL[8] = {};
    float* earlyTapR[8];
    float earlyTapGainR[8] = {};
    // Filter records, held in the engine object itself.
    BiquadPairRecord earlyEqL{};
    OnePoleRecord earlyLowpassL[3]{};
    BiquadPairRecord earlyEqR{};
    OnePoleRecord earlyLowpassR[3]{};
    OnePoleRecord lateInputLowpass{};
    CombDampingRecord combDamping[kCombCount]{};
    OnePoleRecord dcBlock[2]{};
    float inputPeak[2] = {0.0f, 0.0f};
    float outputPeak[2] = {0.0f, 0.0f};
    std::uint32_t blockCounter = 0;
};

// The variant: the early equaliser keeps its feedback states after section A has gone tiny.
class ReferenceEngineP6 : public ReferenceEngine {
public:
    static std::unique_ptr<ReferenceEngine>
    create(int sampleRate, int numInputs, int numOutputs,
           std::pmr::memory_resource* memory = std::pmr::new_delete_resource()) noexcept;

    void runBiquadPair(BiquadPairRecord& r, float* buffer, int n) override;

protected:
    using ReferenceEngine::ReferenceEngine;
};

} // namespace qo::test
