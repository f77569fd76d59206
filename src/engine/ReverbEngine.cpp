// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ReverbEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/kernels/CombBank.h"
#include "engine/kernels/Diffusers.h"
#include "engine/kernels/EarlyReflections.h"
#include "engine/kernels/Input.h"
#include "engine/kernels/OutputMix.h"
#include "voicing/Voicing.h"

namespace qo {

namespace {

// trunc(rate × seconds), the product formed in double.
int samplesFor(int sampleRate, double seconds) { return static_cast<int>(sampleRate * seconds); }

void followPeak(std::atomic<float>& peak, float level)
{
    // std::max returns its first argument when the comparison is false, so a NaN level leaves the
    // stored peak as it was.
    peak.store(std::max(peak.load(std::memory_order_relaxed), level), std::memory_order_relaxed);
}

// The dry signal: both samples of a frame are read before either output is written, whichever
// buffers alias.
template <class Admit>
void copyDry(const float** inputs, int numInputs, int numOutputs, int m, float** dryOutputs, Admit admit)
{
    if (numInputs == 2) {
        for (int j = 0; j < m; ++j) {
            const float l = admit(inputs[0][j]), r = admit(inputs[1][j]);
            dryOutputs[0][j] = l;
            dryOutputs[1][j] = r;
        }
    } else {
        for (int j = 0; j < m; ++j) {
            const float v = admit(inputs[0][j]);
            dryOutputs[0][j] = v;
            if (numOutputs == 2)
                dryOutputs[1][j] = v;
        }
    }
}

} // namespace

// Every rate-dependent line with its length, built completely before the engine adopts it, so a
// failed allocation leaves the engine's own lines untouched.
struct ReverbEngine::DelayLines {
    // At 48000 Hz the history is 14400 + 2048 = 16448 samples, and its buffer holds another 2048
    // for the repeat after the ring's end.
    DelayLines(int sampleRate, std::pmr::memory_resource* memory)
        : historyLength(samplesFor(sampleRate, kHistoryTime) + kMaxBlock),
          preDelayBuffer(static_cast<std::size_t>(historyLength) + kMaxBlock, memory)
    {
        for (int i = 0; i < 2; ++i) {
            const int length = samplesFor(sampleRate, kDiffuserTimes[i]);
            diffuserBuffer[i] = SampleBuffer(static_cast<std::size_t>(length), memory);
        }
        for (int i = 0; i < kCombCount; ++i) {
            leftOffset[i] = samplesFor(sampleRate, kCombTimesT2[i]);
            rightOffset[i] = samplesFor(sampleRate, kCombTimesT1[i]);
            combLength[i] = std::max(leftOffset[i], rightOffset[i]);
            // The allocation is longer than the line: the extra samples hold the repeat of the
            // line's start, which combLength leaves out.
            const int held = combLength[i] + kernel::combRepeat(combLength[i]);
            combBuffer[i] = SampleBuffer(static_cast<std::size_t>(held), memory);
        }
    }

    // Must stay declared before preDelayBuffer: members are initialised in declaration order, and
    // the buffer's size is computed from this length.
    int historyLength;
    SampleBuffer preDelayBuffer;
    SampleBuffer diffuserBuffer[2];
    int combLength[kCombCount];
    int leftOffset[kCombCount];  // a: trunc(rate × T2)
    int rightOffset[kCombCount]; // b: trunc(rate × T1)
    SampleBuffer combBuffer[kCombCount];
};

bool ReverbEngine::acceptsConfiguration(int sampleRate, int numInputs, int numOutputs) noexcept
{
    const bool channels =
        (numInputs == 1 && (numOutputs == 1 || numOutputs == 2)) || (numInputs == 2 && numOutputs == 2);
    // At 39 Hz the shorter diffuser gets trunc(39 × 0.0258625) = 1 sample; at 38 Hz it would get
    // 0.
    return channels && sampleRate >= kMinSampleRate;
}

std::unique_ptr<ReverbEngine> ReverbEngine::create(int sampleRate, int numInputs, int numOutputs,
                                                   std::pmr::memory_resource* memory) noexcept
{
    if (!acceptsConfiguration(sampleRate, numInputs, numOutputs))
        return nullptr;
    return createGuarded([&] { return new ReverbEngine(sampleRate, numInputs, numOutputs, memory); });
}

ReverbEngine::ReverbEngine(int sampleRate, int numInputs, int numOutputs, std::pmr::memory_resource* memory)
    : sampleRate(sampleRate), numInputs(numInputs), numOutputs(numOutputs), memory(memory),
      earlyOutStorage(2 * kMaxBlock, memory), lateOutStorage(2 * kMaxBlock, memory)
{
    earlyOut[0] = earlyOutStorage.data();
    earlyOut[1] = earlyOutStorage.data() + kMaxBlock;
    lateOut[0] = lateOutStorage.data();
    lateOut[1] = lateOutStorage.data() + kMaxBlock;

    DelayLines lines(sampleRate, memory);
    adoptDelayLines(lines);
    findCombChunk();

    // A 10 Hz corner: exp(10 × omegaScale) = exp(−62.8318530718 / rate).
    const double omegaScale = omegaScaleAt(sampleRate);
    const double k = std::exp(10.0 * omegaScale);
    dcBlocker = {1.0 - k, k};
}

ReverbEngine::~ReverbEngine() = default;

// Takes over finished lines and points every cursor into them. Nothing here allocates or throws,
// so the engine cannot end up with a mix of old and new lines. The old memory is released by the
// move assignments, which is why each raw pointer must be set again.
void ReverbEngine::adoptDelayLines(DelayLines& lines)
{
    historyLength = lines.historyLength;
    historyEnd = 0;
    preDelayBuffer = std::move(lines.preDelayBuffer);
    for (int i = 0; i < 2; ++i) {
        diffuserBuffer[i] = std::move(lines.diffuserBuffer[i]);
        diffuserPos[i] = diffuserBuffer[i].data();
        diffuserLine[i] = {diffuserBuffer[i].data(), diffuserBuffer[i].end()};
    }
    for (int i = 0; i < kCombCount; ++i) {
        combBuffer[i] = std::move(lines.combBuffer[i]);
        float* start = combBuffer[i].data();
        float* end = start + lines.combLength[i];
        combLine[i] = {start, end};
        // Both cursors start their own delay before the line's end, so the longer delay begins at
        // the line's first sample. At 48000 Hz comb 0 has delays 1301 (left) and 1280 (right):
        // combPos is start + 0 and combTapR start + 21. Comb 1 has 1453 and 1933, so there combPos
        // is start + 480 and combTapR start + 0.
        combPos[i] = end - lines.leftOffset[i];
        combTapR[i] = end - lines.rightOffset[i];
    }
}

void ReverbEngine::findCombChunk()
{
    // The result depends on the lines, the cursors' distances and whether there are two outputs,
    // so it is found again after a change to any of them.
    combChunk = kernel::combChunk(combLine, combPos, combTapR, kCombCount, numOutputs == 2);
}

bool ReverbEngine::setSampleRate(int newRate, int newInputs, int newOutputs) noexcept
{
    if (acceptsConfiguration(sampleRate, newInputs, newOutputs)) {
        numInputs = newInputs;
        numOutputs = newOutputs;
    }
    bool changed = false;
    if (newRate != sampleRate && newRate >= kMinSampleRate) {
        try {
            DelayLines lines(newRate, memory);
            adoptDelayLines(lines);
            sampleRate = newRate;
            changed = true;
        } catch (...) {
            // The old lines are untouched: carry on at the old rate.
        }
    }
    findCombChunk();
    holdTapDelays();
    resetAudioState();
    snapGains = true;
    return changed;
}

void ReverbEngine::resetAudioState()
{
    // Kept apart from the meters so that healWhenFaulted can silence the network without losing
    // peaks the editor has yet to read.
    silenceNetwork();
    for (std::atomic<float>& peak : inputPeak)
        peak.store(0.0f, std::memory_order_relaxed);
    for (std::atomic<float>& peak : outputPeak)
        peak.store(0.0f, std::memory_order_relaxed);
}

void ReverbEngine::silenceNetwork()
{
    preDelayBuffer.clear();
    for (SampleBuffer& line : combBuffer)
        line.clear();
    for (SampleBuffer& line : diffuserBuffer)
        line.clear();
    lateInputLowpass = {};
    earlyEqL = earlyEqR = {};
    std::fill(std::begin(combDamping), std::end(combDamping), CombDampingState{});
    std::fill(std::begin(earlyLowpassL), std::end(earlyLowpassL), OnePoleState{});
    std::fill(std::begin(earlyLowpassR), std::end(earlyLowpassR), OnePoleState{});
    dcBlock[0] = dcBlock[1] = {};
}

void ReverbEngine::readInputPeaks(float* dst, int count) noexcept
{
    for (int i = 0; i < count; ++i) {
        // The exchange happens for an absent channel too, so a peak left from an earlier channel
        // count is dropped and not reported later.
        const float peak = inputPeak[i].exchange(0.0f, std::memory_order_relaxed);
        dst[i] = i < numInputs ? peak : 0.0f;
    }
}

void ReverbEngine::readOutputPeaks(float* dst, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        dst[i] = 0.0f;
    for (int i = 0; i < numOutputs; ++i)
        dst[i] = outputPeak[i].exchange(0.0f, std::memory_order_relaxed);
}

bool ReverbEngine::updateVoicing(int index, const ProgramRecord& record)
{
    const std::uint32_t parts = partsVoicedBy(index);
    if (parts == 0)
        return false;
    voicing.edit(parts, [&](VoicedNetwork& set) { voiceParts(set, parts, record, sampleRate); });
    return true;
}

void ReverbEngine::settleEarlyEq(BiquadPairState& r)
{
    // Only the latest output of section A is tested, and both sections' outputs are then zeroed;
    // the input histories x stay. A NaN fails the comparison and is left for healWhenFaulted to
    // catch.
    if (std::fabs(r.y1A) < kTinyValue)
        r.y1A = r.y2A = r.y1B = r.y2B = 0.0;
}

void ReverbEngine::adoptNewestVoicing()
{
    if (voicing.takeNewest())
        holdTapDelays();
}

// A delay beyond what the history keeps reads its oldest sample, and one below zero the newest.
void ReverbEngine::holdTapDelays()
{
    const VoicedNetwork& v = voicing.current();
    // A run of n samples starts delay + n behind historyEnd. With n up to kMaxBlock, this limit
    // keeps that sum within historyLength, so the run never reaches samples already overwritten
    // and a single wrap is enough. At 48000 Hz it is 16448 - 2048 = 14400.
    const int oldest = historyLength - kMaxBlock;
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < kEarlyTapsPerSide; ++k)
            earlyTapDelay[side][k] = std::clamp(v.early[side].tapDelay[k], 0, oldest);
    }
    lateTapDelay = std::clamp(v.lateTapDelay, 0, oldest);
}

// Rendering.

// historyEnd - delay - n, wrapped once.
inline const float* ReverbEngine::historyRun(int delay, int n) const
{
    // Valid only after advanceHistory has counted the sub-block in. With historyLength 16448,
    // historyEnd 100, n 64 and delay 500, start is -464 and wraps to 15984. A run starting near
    // the ring's end carries on into the repeat.
    int start = historyEnd - n - delay;
    if (start < 0)
        start += historyLength;
    return preDelayBuffer.data() + start;
}

void ReverbEngine::renderEarly(int n, float* left, float* right)
{
    renderEarlySides(n, left, right);
    // Done after the kernel has run, so zeroed feedback takes effect from the next sub-block.
    settleEarlyEq(earlyEqL);
    if (right != nullptr)
        settleEarlyEq(earlyEqR);
}

void ReverbEngine::renderEarlySides(int n, float* left, float* right)
{
    const VoicedNetwork& v = voicing.current();
    OnePoleState* const lowpasses[2] = {earlyLowpassL, earlyLowpassR};
    BiquadPairState* const eqs[2] = {&earlyEqL, &earlyEqR};
    float* const outs[2] = {left, right};
    const int count = right == nullptr ? 1 : 2;
    kernel::EarlySide sides[2];
    for (int side = 0; side < count; ++side) {
        kernel::EarlySide& s = sides[side];
        for (int k = 0; k < kEarlyTapsPerSide; ++k)
            s.runs[k] = historyRun(earlyTapDelay[side][k], n);
        s.voiced = &v.early[side];
        s.lowpass = lowpasses[side];
        s.eq = eqs[side];
        s.out = outs[side];
    }
    const kernel::LateInputRun late{&v.lateInputLowpass, &lateInputLowpass, historyRun(lateTapDelay, n), lateOut[1]};
    kernel::earlyReflectionsFusedWithLateInput(sides, count, late, n);
}

void ReverbEngine::renderLate(int n, float* left, float* right)
{
    const VoicedNetwork& v = voicing.current();
    float* u = lateOut[1];
    kernel::diffuse(v.diffuserGain, diffuserLine, diffuserPos, u, n);
    const kernel::CombBank combs = combBank();
    if (numOutputs == 2) {
        kernel::combBankTwoOutputs(combs, dcBlocker, dcBlock, u, left, right, n);
    } else {
        kernel::combBankOneOutput(combs, dcBlocker, dcBlock[0], u, left, n);
    }
}

kernel::CombBank ReverbEngine::combBank()
{
    const VoicedNetwork& v = voicing.current();
    return {v.combDamping, combDamping, combLine, combPos, combTapR, v.combGainL, v.combGainR, combChunk};
}

// Block processing.

double ReverbEngine::nextDenormalOffset()
{
    // Counts calls, not sub-blocks. Calls 1 to 7 get the negative offset, 8 to 15 the positive, 16
    // to 23 the negative again; the wrap of the 32-bit counter keeps the pattern.
    ++blockCounter;
    return (blockCounter & 8u) != 0 ? kDenormalOffset : -kDenormalOffset;
}

// Appends the sub-block's input as admitted, times the input gain plus e, to the history from
// historyEnd on, follows the input meters with what arrived and, when dryOutputs is given, copies
// the admitted input there as the dry signal. Copying after the history is written keeps outputs
// aliasing inputs correct.
void ReverbEngine::inputStage(const float** inputs, int m, double e, double g, double step, float** dryOutputs)
{
    float arrived[2] = {0.0f, 0.0f};
    float* history = preDelayBuffer.data() + historyEnd;
    if (step == 0.0) {
        kernel::enterInput(inputs, numInputs, g, e, history, arrived, m);
    } else {
        kernel::enterInputGliding(inputs, numInputs, g, step, e, history, arrived, m);
        g = std::max(std::fabs(g), std::fabs(g + step * m));
    }
    // |x*g| is |x|*|g| exactly, and rounding to float keeps order: the largest |x| gives the peak.
    for (int c = 0; c < numInputs; ++c) {
        followPeak(inputPeak[c], static_cast<float>(std::fabs(arrived[c] * g)));
    }
    if (dryOutputs != nullptr) {
        if (arrived[0] < kInputLimit && arrived[1] < kInputLimit) {
            copyDry(inputs, numInputs, numOutputs, m, dryOutputs, [](float x) { return x; });
        } else {
            copyDry(inputs, numInputs, numOutputs, m, dryOutputs, kernel::admitted);
        }
    }
    for (int c = 0; c < numInputs; ++c)
        inputs[c] += m;
}

// The input stage wrote m samples contiguously from historyEnd, possibly past the ring's end: copy
// what lies past the end to the ring's start and what lies in the first kMaxBlock samples to
// their repeat after the end, then move historyEnd on.
void ReverbEngine::advanceHistory(int m)
{
    float* history = preDelayBuffer.data();
    const int begin = historyEnd, end = historyEnd + m;
    // With historyLength 16448, begin 15000 and m 2048, end is 17048: 600 samples go to the ring's
    // start and historyEnd becomes 600. Their repeat needs no copy, as they were written there
    // first. The next 2048 samples begin at 600, and 1448 of them are repeated after the end. At
    // low rates, where the ring is short, one sub-block can need both copies.
    if (end > historyLength) {
        std::memcpy(history, history + historyLength, static_cast<std::size_t>(end - historyLength) * sizeof(float));
    }
    if (begin < kMaxBlock) {
        std::memcpy(history + historyLength + begin, history + begin,
                    static_cast<std::size_t>(std::min(end, kMaxBlock) - begin) * sizeof(float));
    }
    // An end exactly at historyLength becomes 0, so historyEnd stays below historyLength and the
    // next write of up to kMaxBlock samples fits the buffer.
    historyEnd = end >= historyLength ? end - historyLength : end;
}

void ReverbEngine::renderSubBlock(int m)
{
    // First, because the taps count back from the new historyEnd. The fault check comes last,
    // before processCall mixes these buffers into the outputs.
    advanceHistory(m);
    renderEarly(m, earlyOut[0], numOutputs == 2 ? earlyOut[1] : nullptr);
    renderLate(m, lateOut[0], numOutputs == 2 ? lateOut[1] : nullptr);
    healWhenFaulted(m);
}

// Admitted input cannot drive the network out of bounds, so a fault here is a state gone bad:
// the network restarts from silence, as on a reset, and this sub-block's reverb is silence.
void ReverbEngine::healWhenFaulted(int m)
{
    const float* const runs[4] = {earlyOut[0], lateOut[0], earlyOut[1], lateOut[1]};
    if (kernel::largestMagnitude(runs, 2 * numOutputs, m) <= std::bit_cast<std::uint32_t>(kNetworkLimit))
        return;
    silenceNetwork();
    for (int c = 0; c < numOutputs; ++c) {
        std::fill(earlyOut[c], earlyOut[c] + m, 0.0f);
        std::fill(lateOut[c], lateOut[c] + m, 0.0f);
    }
}

void ReverbEngine::processReplace(const float** inputs, std::uint32_t n, float** outputs)
{
    processCall(inputs, n, outputs, true);
}

void ReverbEngine::processAdd(const float** inputs, std::uint32_t n, float** outputs)
{
    processCall(inputs, n, outputs, false);
}

ReverbEngine::HeardGains ReverbEngine::gainsOf(const VoicedNetwork& v)
{
    return {v.inputGain, v.outputGain, v.earlyGain, v.lateGain, v.dryGain, v.wetGain};
}

// A one-pole glide, stopped at the target once within float resolution of it, from where the
// kernels of a gain held still take over.
ReverbEngine::HeardGains ReverbEngine::glided(const HeardGains& target, int m) const
{
    const double fall = std::exp(-m / (kGainGlideSeconds * sampleRate));
    auto step = [fall](double from, double to) {
        const double end = to + (from - to) * fall;
        return std::fabs(end - to) <= 1e-7 * std::fabs(to) + 1e-12 ? to : end;
    };
    return {step(heard.input, target.input), step(heard.master, target.master), step(heard.early, target.early),
            step(heard.late, target.late),   step(heard.dry, target.dry),       step(heard.wet, target.wet)};
}

// One call of either routine, in sub-blocks of at most kMaxBlock frames. Replacing, the admitted
// input is the dry signal in outputs and the mix weighs it against the reverb; adding, the
// reverb alone is added to what outputs hold. Gains that changed glide, sample by sample.
void ReverbEngine::processCall(const float** inputs, std::uint32_t n, float** outputs, bool replacing)
{
    voicing.startReading();
    adoptNewestVoicing();
    const HeardGains target = gainsOf(voicing.current());
    if (snapGains || !glideGains)
        heard = target;
    snapGains = false;
    const double e = nextDenormalOffset();
    while (n > 0) {
        const int m = static_cast<int>(std::min<std::uint32_t>(n, kMaxBlock));
        const HeardGains to = heard == target ? target : glided(target, m);
        inputStage(inputs, m, e, heard.input, (to.input - heard.input) / m, replacing ? outputs : nullptr);
        renderSubBlock(m);
        mixOutputs(heard, to, m, outputs, replacing);
        heard = to;
        n -= static_cast<std::uint32_t>(m);
    }
}

void ReverbEngine::mixOutputs(const HeardGains& from, const HeardGains& to, int m, float** outputs, bool replacing)
{
    const kernel::MixGains start{from.master, from.early, from.late, replacing ? from.dry : 0.0,
                                 replacing ? from.wet : 0.0};
    const kernel::MixGains step{(to.master - from.master) / m, (to.early - from.early) / m, (to.late - from.late) / m,
                                (to.dry - from.dry) / m, (to.wet - from.wet) / m};
    const bool still = from == to;
    for (int c = 0; c < numOutputs; ++c) {
        float level;
        if (still) {
            level = replacing ? kernel::mixReplace(start, earlyOut[c], lateOut[c], outputs[c], m)
                              : kernel::mixAdd(start, earlyOut[c], lateOut[c], outputs[c], m);
        } else {
            level = replacing ? kernel::mixReplaceGliding({start, step}, earlyOut[c], lateOut[c], outputs[c], m)
                              : kernel::mixAddGliding({start, step}, earlyOut[c], lateOut[c], outputs[c], m);
        }
        followPeak(outputPeak[c], level);
        outputs[c] += m;
    }
}

} // namespace qo
