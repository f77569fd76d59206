// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ReferenceEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/ReferenceKernels.h"
#include "engine/kernels/Input.h"
#include "engine/kernels/OutputMix.h"

namespace qo::test {

namespace {

// trunc(rate × seconds), the product formed in double.
int samplesFor(int sampleRate, double seconds) { return static_cast<int>(sampleRate * seconds); }

// Gives the kernels a line as its start and end pointers. They wrap a position to the start on
// reaching the end, so the pair must be taken afresh whenever the buffer is replaced.
referenceKernel::Line lineOf(const SampleBuffer& buffer) { return {buffer.data(), buffer.end()}; }

} // namespace

// Every rate-dependent line with its length, built completely before the engine adopts it, so a
// failed allocation leaves the engine's own lines untouched.
struct ReferenceEngine::DelayLines {
    // The history covers the longest delay plus one full sub-block, so a tap at the maximum delay
    // can still read kMaxBlock samples back from there. The buffer holds a further kMaxBlock
    // samples after it, where inputStage writes new input before the shift.
    DelayLines(int sampleRate, std::pmr::memory_resource* memory)
        : historyLength(samplesFor(sampleRate, kHistoryTime) + kMaxBlock),
          preDelayBuffer(static_cast<std::size_t>(historyLength) + kMaxBlock, memory)
    {
        for (int i = 0; i < 2; ++i) {
            diffuserLength[i] = samplesFor(sampleRate, kDiffuserTimes[i]);
            diffuserBuffer[i] = SampleBuffer(static_cast<std::size_t>(diffuserLength[i]), memory);
        }
        for (int i = 0; i < kCombCount; ++i) {
            leftOffset[i] = samplesFor(sampleRate, kCombTimesT2[i]);
            rightOffset[i] = samplesFor(sampleRate, kCombTimesT1[i]);
            // The line must hold the longer of the two offsets so both start positions fall inside
            // it. Offsets of 1200 and 1000 give a length of 1200.
            combLength[i] = std::max(leftOffset[i], rightOffset[i]);
            combBuffer[i] = SampleBuffer(static_cast<std::size_t>(combLength[i]), memory);
        }
    }

    // Must stay declared before preDelayBuffer: members are initialised in declaration order, and
    // the buffer's size is computed from this value.
    int historyLength;
    SampleBuffer preDelayBuffer;
    int diffuserLength[2];
    SampleBuffer diffuserBuffer[2];
    int combLength[kCombCount];
    int leftOffset[kCombCount];  // a: trunc(rate × T2)
    int rightOffset[kCombCount]; // b: trunc(rate × T1)
    SampleBuffer combBuffer[kCombCount];
};

// Allows one input to one or two outputs, and two inputs to two outputs. Two inputs with one
// output is refused; inputStage depends on that, because with two inputs it writes both dry
// outputs without checking numOutputs.
bool ReferenceEngine::acceptsConfiguration(int sampleRate, int numInputs, int numOutputs) noexcept
{
    const bool channels =
        (numInputs == 1 && (numOutputs == 1 || numOutputs == 2)) || (numInputs == 2 && numOutputs == 2);
    return channels && sampleRate >= kMinSampleRate;
}

// A refused configuration returns null before anything is allocated. A failure while building goes
// through createGuarded and also ends as null, so callers have one result to test.
std::unique_ptr<ReferenceEngine> ReferenceEngine::create(int sampleRate, int numInputs, int numOutputs,
                                                         std::pmr::memory_resource* memory) noexcept
{
    if (!acceptsConfiguration(sampleRate, numInputs, numOutputs))
        return nullptr;
    return createGuarded([&] { return new ReferenceEngine(sampleRate, numInputs, numOutputs, memory); });
}

ReferenceEngine::ReferenceEngine(int sampleRate, int numInputs, int numOutputs, std::pmr::memory_resource* memory)
    : sampleRate(sampleRate), omegaScale(-kTwoPi12 / sampleRate), numInputs(numInputs), numOutputs(numOutputs),
      memory(memory), earlyOutStorage(2 * kMaxBlock, memory), lateOutStorage(2 * kMaxBlock, memory),
      lateScratch(kMaxBlock, memory)
{
    earlyOut[0] = earlyOutStorage.data();
    earlyOut[1] = earlyOutStorage.data() + kMaxBlock;
    lateOut[0] = lateOutStorage.data();
    lateOut[1] = lateOutStorage.data() + kMaxBlock;

    DelayLines lines(sampleRate, memory);
    // Has to run before the taps are set, since they are computed from the adopted history buffer
    // and its length.
    adoptDelayLines(lines);
    // The end of the history is delay zero: a tap with delay D sits at historyLength − D. All taps
    // start here with zero gains until the engine is voiced.
    lateTap = preDelayBuffer.data() + historyLength;
    std::fill(std::begin(earlyTapL), std::end(earlyTapL), lateTap);
    std::fill(std::begin(earlyTapR), std::end(earlyTapR), lateTap);

    // A 10 Hz corner: exp(10 × omegaScale) = exp(−62.8318530718 / rate).
    const double k = std::exp(10.0 * omegaScale);
    // At a rate of 44100, k is about 0.998576 and c0 about 0.001424. The two add up to one.
    for (OnePoleRecord& r : dcBlock) {
        r.c0 = 1.0 - k;
        r.c1 = k;
    }
}

ReferenceEngine::~ReferenceEngine() = default;

// Takes the buffers out of lines and restarts the diffuser and comb positions. The history taps
// are left alone, so the caller must point them into the new history itself.
void ReferenceEngine::adoptDelayLines(DelayLines& lines)
{
    historyLength = lines.historyLength;
    preDelayBuffer = std::move(lines.preDelayBuffer);
    for (int i = 0; i < 2; ++i) {
        diffuserLength[i] = lines.diffuserLength[i];
        diffuserBuffer[i] = std::move(lines.diffuserBuffer[i]);
        // Taken from the engine's own buffer after the move, because the position it held before
        // belonged to the replaced line.
        diffuserPos[i] = diffuserBuffer[i].data();
    }
    for (int i = 0; i < kCombCount; ++i) {
        combLength[i] = lines.combLength[i];
        combBuffer[i] = std::move(lines.combBuffer[i]);
        // With offsets 1200 and 1000 the line is 1200 long, combPos starts at index 0 and combTapR
        // at 200. What combPos writes at index 200 is reached by combTapR 1000 samples later and
        // by combPos again after 1200.
        combPos[i] = combBuffer[i].data() + (combLength[i] - lines.leftOffset[i]);
        combTapR[i] = combBuffer[i].data() + (combLength[i] - lines.rightOffset[i]);
    }
}

bool ReferenceEngine::setSampleRate(int newRate, int newInputs, int newOutputs) noexcept
{
    // The channel counts are judged against the current rate, not the new one, so they can change
    // even if newRate is refused. Likewise, refused counts do not stop a rate change.
    if (acceptsConfiguration(sampleRate, newInputs, newOutputs)) {
        numInputs = newInputs;
        numOutputs = newOutputs;
    }
    bool changed = false;
    if (newRate != sampleRate && newRate >= kMinSampleRate) {
        try {
            DelayLines lines(newRate, memory);
            // Keep each tap at its delay, within the new history, so no position is left pointing
            // into the released buffer before the owner voices the engine again.
            const int oldEnd = historyLength;
            const float* oldStart = preDelayBuffer.data();
            // Leaves room for a full sub-block before the oldest tap, matching how the history
            // length was chosen.
            const int maxDelay = lines.historyLength - kMaxBlock;
            float* newStart = lines.preDelayBuffer.data();
            auto retarget = [&](float*& tap) {
                // The distance from the old history's end is the delay in samples. A tap at index
                // 4200 of a 5000-sample history has delay 800, and lands at 8200 in a history of
                // 9000. The delay in seconds changes with the rate, which is why the engine needs
                // voicing again.
                const int delay = std::clamp(static_cast<int>(oldStart + oldEnd - tap), 0, maxDelay);
                tap = newStart + lines.historyLength - delay;
            };
            retarget(lateTap);
            for (float*& tap : earlyTapL)
                retarget(tap);
            for (float*& tap : earlyTapR)
                retarget(tap);
            // Follows the retargeting, which needs the old buffer's start to measure the delays.
            // The taps already point into the new history, so this relies on the move handing over
            // that same storage.
            adoptDelayLines(lines);
            sampleRate = newRate;
            omegaScale = -kTwoPi12 / sampleRate;
            changed = true;
        } catch (...) {
            // The old lines are untouched: carry on at the old rate.
        }
    }
    // Runs on each path, including an unchanged rate, a refused one and a failed allocation.
    resetAudioState();
    return changed;
}

// Silences the signal but keeps coefficients, gains, positions and blockCounter. The ring
// positions need no restart because every slot they can reach is now zero. The block buffers are
// skipped, since rendering overwrites them before they are read.
void ReferenceEngine::resetAudioState()
{
    preDelayBuffer.clear();
    for (SampleBuffer& line : combBuffer)
        line.clear();
    for (SampleBuffer& line : diffuserBuffer)
        line.clear();
    clearOnePole(lateInputLowpass);
    clearBiquadPair(earlyEqL);
    clearBiquadPair(earlyEqR);
    for (CombDampingRecord& r : combDamping)
        clearCombDamping(r);
    for (int k = 0; k < 3; ++k) {
        clearOnePole(earlyLowpassL[k]);
        clearOnePole(earlyLowpassR[k]);
    }
    clearOnePole(dcBlock[0]);
    clearOnePole(dcBlock[1]);
    inputPeak[0] = inputPeak[1] = 0.0f;
    outputPeak[0] = outputPeak[1] = 0.0f;
}

void ReferenceEngine::readInputPeaks(float* dst, int count) noexcept
{
    for (int i = 0; i < count; ++i) {
        dst[i] = i < numInputs ? inputPeak[i] : 0.0f;
        inputPeak[i] = 0.0f;
    }
}

void ReferenceEngine::readOutputPeaks(float* dst, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        dst[i] = 0.0f;
    for (int i = 0; i < numOutputs; ++i) {
        dst[i] = outputPeak[i];
        outputPeak[i] = 0.0f;
    }
}

// Record operations.

void ReferenceEngine::clearOnePole(OnePoleRecord& r) { r.y1 = 0.0; }

void ReferenceEngine::clearBiquadPair(BiquadPairRecord& r)
{
    r.x1A = r.x2A = r.y1A = r.y2A = 0.0;
    r.x1B = r.x2B = r.y1B = r.y2B = 0.0;
}

// The test runs once per call, after the whole buffer is filtered, so it affects the next call's
// start and not the samples just written. The input memories x1 and x2 are kept.
void ReferenceEngine::runBiquadPair(BiquadPairRecord& r, float* buffer, int n)
{
    referenceKernel::biquadPair(r, buffer, n);
    // Once section A has died away, silence both sections' feedback at once.
    if (std::fabs(r.y1A) < kTinyValue)
        r.y1A = r.y2A = r.y1B = r.y2B = 0.0;
}

// Replaces the coefficients and leaves sA and sB as they are, so a damping change does not silence
// a running comb.
void ReferenceEngine::setCombDamping(CombDampingRecord& r, const double coefficients[5])
{
    r.c0 = coefficients[0];
    r.c1 = coefficients[1];
    r.c3 = coefficients[2];
    r.c4 = coefficients[3];
    r.c9 = coefficients[4];
}

void ReferenceEngine::clearCombDamping(CombDampingRecord& r) { r.sA = r.sB = 0.0; }

// Rendering.

void ReferenceEngine::renderEarly(int n, float* left, float* right)
{
    // The eight taps go in groups of three, three and two, each group through its own lowpass. The
    // first group overwrites out, so no clearing is needed, and the equaliser then runs once on
    // the sum. Because the newest input ends at historyLength, tap − n is the block's first
    // sample: with n = 4 and delay 100 it reads historyLength − 104 to historyLength − 101.
    auto channel = [&](float* const* tap, const float* gain, OnePoleRecord* lowpass, BiquadPairRecord& eq, float* out) {
        referenceKernel::earlyGroup3Replace(lowpass[0], tap[0] - n, tap[1] - n, tap[2] - n, gain[0], gain[1], gain[2],
                                            out, n);
        referenceKernel::earlyGroup3Add(lowpass[1], tap[3] - n, tap[4] - n, tap[5] - n, gain[3], gain[4], gain[5], out,
                                        n);
        referenceKernel::earlyGroup2Add(lowpass[2], tap[6] - n, tap[7] - n, gain[6], gain[7], out, n);
        runBiquadPair(eq, out, n);
    };
    channel(earlyTapL, earlyTapGainL, earlyLowpassL, earlyEqL, left);
    if (right != nullptr)
        channel(earlyTapR, earlyTapGainR, earlyLowpassR, earlyEqR, right);
}

void ReferenceEngine::renderLate(int n, float* left, float* right)
{
    // One mono signal feeds every comb: the lowpass fills u, then both diffusers rework it in
    // place, one after the other. The scratch buffer limits n to kMaxBlock.
    float* u = lateScratch.data();
    referenceKernel::onePole(lateInputLowpass, lateTap - n, u, n);
    for (int i = 0; i < 2; ++i) {
        referenceKernel::allPass(diffuserGain[i], lineOf(diffuserBuffer[i]), diffuserPos[i], u, n);
    }
    if (numOutputs == 2) {
        // The first comb overwrites both outputs and the others add to them, so it must come first
        // or the previous sub-block's late signal would remain.
        referenceKernel::combFirst(combDamping[0], lineOf(combBuffer[0]), combPos[0], combTapR[0], u, combGainL[0],
                                   combGainR[0], left, right, n);
        for (int i = 1; i < kCombCount; ++i) {
            referenceKernel::combFurther(combDamping[i], lineOf(combBuffer[i]), combPos[i], combTapR[i], u,
                                         combGainL[i], combGainR[i], left, right, n);
        }
        referenceKernel::dcBlock(dcBlock[0], left, n);
        referenceKernel::dcBlock(dcBlock[1], right, n);
    } else {
        // The one-output kernel adds for every comb, so the buffer has to start at zero.
        std::fill(left, left + n, 0.0f);
        for (int i = 0; i < kCombCount; ++i) {
            referenceKernel::combOneOutput(combDamping[i], lineOf(combBuffer[i]), combPos[i], combTapR[i], u,
                                           combGainL[i], left, n);
        }
        referenceKernel::dcBlock(dcBlock[0], left, n);
    }
}

// Block processing.

double ReferenceEngine::nextDenormalOffset()
{
    ++blockCounter;
    // Counts 1 to 7 give the negative offset, 8 to 15 the positive one, 16 to 23 the negative
    // again. The pattern continues unbroken when the counter wraps, as its range is a multiple of
    // 16.
    return (blockCounter & 8u) != 0 ? kDenormalOffset : -kDenormalOffset;
}

// Appends the sub-block's input, times the input gain plus e, to the history at historyLength + j,
// follows the input meters and, when dryOutputs is given, copies the input there as the dry
// signal. Copying before anything is written keeps outputs aliasing inputs correct.
void ReferenceEngine::inputStage(const float** inputs, int m, double e, float** dryOutputs)
{
    float* history = preDelayBuffer.data() + historyLength;
    const double g = gains.input;
    if (numInputs == 2) {
        const float* xL = inputs[0];
        const float* xR = inputs[1];
        // Half the input gain, because two channels enter the history as one sample. The meters
        // below use the full gain on each channel and leave e out: a sample of −0.8 at gain 0.5
        // reads 0.4.
        const double half = 0.5 * g;
        float peakL = inputPeak[0], peakR = inputPeak[1];
        for (int j = 0; j < m; ++j) {
            const float l = xL[j], r = xR[j];
            if (dryOutputs != nullptr) {
                dryOutputs[0][j] = l;
                dryOutputs[1][j] = r;
            }
            history[j] = kernel::enteredPair(half, l, r, e);
            peakL = std::max(peakL, static_cast<float>(std::fabs(l * g)));
            peakR = std::max(peakR, static_cast<float>(std::fabs(r * g)));
        }
        inputPeak[0] = peakL;
        inputPeak[1] = peakR;
    } else {
        const float* x = inputs[0];
        float peak = inputPeak[0];
        for (int j = 0; j < m; ++j) {
            const float v = x[j];
            if (dryOutputs != nullptr) {
                dryOutputs[0][j] = v;
                if (numOutputs == 2)
                    dryOutputs[1][j] = v;
            }
            history[j] = kernel::enteredSample(g, v, e);
            peak = std::max(peak, static_cast<float>(std::fabs(v * g)));
        }
        inputPeak[0] = peak;
    }
    // The inputs advance here, but the outputs must wait until the mix has written this sub-block.
    for (int c = 0; c < numInputs; ++c)
        inputs[c] += m;
}

void ReferenceEngine::shiftHistory(int m)
{
    float* history = preDelayBuffer.data();
    // The ranges overlap, hence memmove. With a history of 1000 and m = 16, samples 16 to 1015
    // move to 0 to 999, and the newest input ends up at 984 to 999.
    std::memmove(history, history + m, static_cast<std::size_t>(historyLength) * sizeof(float));
}

void ReferenceEngine::renderSubBlock(int m)
{
    // Must precede both renderers, whose taps count back from historyLength and would otherwise
    // miss the new input.
    shiftHistory(m);
    renderEarly(m, earlyOut[0], numOutputs == 2 ? earlyOut[1] : nullptr);
    renderLate(m, lateOut[0], numOutputs == 2 ? lateOut[1] : nullptr);
}

template <class Mix>
void ReferenceEngine::processSubBlocks(const float** inputs, std::uint32_t n, float** outputs, bool replacing, Mix mix)
{
    // Drawn once per call, so all its sub-blocks share one offset. A call with n = 0 still
    // advances the counter.
    const double e = nextDenormalOffset();
    while (n > 0) {
        // The minimum is taken unsigned, before the cast, so a very large n cannot turn negative.
        // A call of 2 × kMaxBlock + 5 frames runs as two full sub-blocks and one of 5.
        const int m = static_cast<int>(std::min<std::uint32_t>(n, kMaxBlock));
        inputStage(inputs, m, e, replacing ? outputs : nullptr);
        renderSubBlock(m);
        for (int c = 0; c < numOutputs; ++c) {
            float* out = outputs[c];
            const float* earlyIn = earlyOut[c];
            const float* lateIn = lateOut[c];
            float peak = outputPeak[c];
            for (int j = 0; j < m; ++j)
                mix(out[j], earlyIn[j], lateIn[j], peak);
            outputPeak[c] = peak;
            outputs[c] += m;
        }
        n -= static_cast<std::uint32_t>(m);
    }
}

void ReferenceEngine::processReplace(const float** inputs, std::uint32_t n, float** outputs)
{
    const double dry = gains.dry, wet = gains.wet, early = gains.early, late = gains.late;
    const double master = gains.output;
    // On entry out holds the dry sample that inputStage copied there, so it is read before being
    // overwritten. The meter follows the finished mix.
    processSubBlocks(inputs, n, outputs, true, [&](float& out, float earlyIn, float lateIn, float& peak) {
        const float v = kernel::replacedSample(master, dry, wet, early, late, out, earlyIn, lateIn);
        out = v;
        peak = std::max(peak, std::fabs(v));
    });
}

void ReferenceEngine::processAdd(const float** inputs, std::uint32_t n, float** outputs)
{
    const double early = gains.early, late = gains.late, master = gains.output;
    // No dry signal is added, and the meter follows the added part alone. With 0.5 already in out
    // and 0.2 added, out becomes 0.7 while the peak sees 0.2.
    processSubBlocks(inputs, n, outputs, false, [&](float& out, float earlyIn, float lateIn, float& peak) {
        const double added = kernel::addedSample(master, early, late, earlyIn, lateIn);
        out = static_cast<float>(out + added);
        peak = std::max(peak, static_cast<float>(std::fabs(added)));
    });
}

std::unique_ptr<ReferenceEngine> ReferenceEngineP6::create(int sampleRate, int numInputs, int numOutputs,
                                                           std::pmr::memory_resource* memory) noexcept
{
    if (!acceptsConfiguration(sampleRate, numInputs, numOutputs))
        return nullptr;
    return createGuarded([&] { return new ReferenceEngineP6(sampleRate, numInputs, numOutputs, memory); });
}

// Runs the kernel without the cut-off in the base class, so the only state flushed is y1B, inside
// the kernel.
void ReferenceEngineP6::runBiquadPair(BiquadPairRecord& r, float* buffer, int n)
{
    referenceKernel::biquadPair(r, buffer, n);
}

} // namespace qo::test
