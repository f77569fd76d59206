// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicing/VoicingTestSupport.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace qo::test {

// Measures an engine for the voicing tests: its comb loop gains, its coefficients by group and its
// impulse response. The loop gain at w radians per sample is the size of the direct path plus two
// one-pole branches, evaluated at that point of the unit circle, and the scan for the largest
// builds on it. The coefficients are only read, whereas rendering runs the engine and moves its
// state on.
double combLoopGain(ReverbEngine& e, int i, double w)
{
    const CombDampingCoefficients& r = A::combDamping(e, i);
    const std::complex<double> zInv = std::polar(1.0, -w);
    return std::abs(r.direct + r.lowGain / (1.0 - r.lowPole * zInv) + r.highGain / (1.0 - r.highPole * zInv));
}

double largestCombLoopGain(ReverbEngine& e)
{
    constexpr int kSteps = 4096;
    double largest = 0.0;
    for (int i = 0; i < kCombCount; ++i) {
        // The loop includes both ends, DC and half the sample rate. Negative frequencies need no
        // scan, as real coefficients give them the same magnitude.
        for (int k = 0; k <= kSteps; ++k) {
            largest = std::max(largest, combLoopGain(e, i, std::numbers::pi * k / kSteps));
        }
    }
    return largest;
}

namespace {

void appendOnePole(std::vector<double>& v, const OnePoleCoefficients& r)
{
    v.push_back(r.gain);
    v.push_back(r.pole);
}

} // namespace

// Flattens a group into one vector in a fixed order, so that two engines can be compared with ==.
// Widening a float to double is exact, so equal vectors mean equal coefficients. A coefficient
// left out here would go unnoticed by the dispatch tests.
std::vector<double> written(ReverbEngine& e, Written group)
{
    const A::Gains g = A::gains(e);
    std::vector<double> v;
    switch (group) {
    case Written::mixGains: v = {g.dry, g.wet}; break;
    case Written::inputGain: v = {g.input}; break;
    case Written::outputGain: v = {g.output}; break;
    case Written::levels: v = {g.late, g.early}; break;
    case Written::latePreDelay: v = {double(A::lateTap(e))}; break;
    case Written::earlyTaps:
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 8; ++k)
                v.push_back(double(earlyDelay(e, side, k)));
        break;
    case Written::earlyGains:
        for (int side = 0; side < 2; ++side) {
            for (int k = 0; k < 8; ++k)
                v.push_back(A::earlyTapGain(e, side, k));
            for (int k = 0; k < 3; ++k)
                appendOnePole(v, A::earlyLowpass(e, side, k));
        }
        break;
    case Written::earlyEq:
        for (int side = 0; side < 2; ++side) {
            const BiquadPairCoefficients& q = A::earlyEq(e, side);
            v.insert(v.end(), {q.b0A, q.b1A, q.b2A, q.a1A, q.a2A, q.b0B, q.b1B, q.b2B, q.a1B, q.a2B});
        }
        break;
    case Written::combDamping:
        for (int i = 0; i < kCombCount; ++i) {
            const CombDampingCoefficients& r = A::combDamping(e, i);
            v.insert(v.end(), {r.lowGain, r.lowPole, r.highGain, r.highPole, r.direct});
        }
        break;
    case Written::diffusion: v = {A::diffuserGain(e, 0), A::diffuserGain(e, 1)}; break;
    case Written::lateInputLowpass: appendOnePole(v, A::lateInputLowpass(e)); break;
    case Written::combOutputGains:
        for (int i = 0; i < kCombCount; ++i) {
            v.push_back(A::combGainL(e, i));
            v.push_back(A::combGainR(e, i));
        }
        break;
    }
    return v;
}

Render renderImpulse(ReverbEngine& e, int frames)
{
    std::vector<float> input(frames, 0.0f);
    // This needs at least one frame.
    input[0] = 1.0f;
    // The buffers start at zero because processAdd adds to what they hold.
    Render out{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    constexpr int kHostBlock = 4096; // longer than a sub-block, so the engine splits it
    for (int start = 0; start < frames; start += kHostBlock) {
        // The last block is shorter when frames is no multiple of 4096: 44100 frames make ten full
        // blocks and one of 3140.
        const int n = std::min(kHostBlock, frames - start);
        const float* inputs[1] = {input.data() + start};
        float* outputs[2] = {out.left.data() + start, out.right.data() + start};
        e.processAdd(inputs, static_cast<std::uint32_t>(n), outputs);
    }
    return out;
}

} // namespace qo::test
