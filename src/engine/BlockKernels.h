// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The network's block kernels, shared by both engine classes. Each runs one structure over a
// sub-block of n samples (1..kMaxBlock): float32 samples, float64 arithmetic and states, states
// loaded into locals once and written back (and flushed when tiny) at the end.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/EngineConstants.h"
#include "engine/FilterRecords.h"

namespace qo {

namespace kernel {

// One delay line with a read-then-write position that wraps from its end to its start.
struct Line {
    float* start;
    float* end;
};

// A host sample as the network takes it in: held to kInputLimit, 0 when it is not finite.
inline float admitted(float x)
{
    const float a = std::fabs(x);
    const float held = a <= std::numeric_limits<float>::max() ? std::copysign(kInputLimit, x) : 0.0f;
    return a <= kInputLimit ? x : held;
}

// The input's n new history samples, from the inputs as admitted: g*x + e, or with two inputs
// (g/2)*x + (g/2)*y + e. Into arrived (count values), what came in on each input for its meter:
// the largest magnitude, held to kInputLimit, where a sample that is not a number counts as the
// limit. Every sample was taken in unchanged exactly when each value is below the limit.
void enterInput(const float* const* inputs, int count, double g, double e, float* history, float* arrived, int n);

// One side of the early reflections: eight source runs in three groups (taps 0-2, 3-5, 6-7),
// each group's weighted sum through its lowpass (y = c1*y1 + sum of gain * tap, flushing y1),
// the three outputs summed into out, then the equaliser's two sections over out, section A over
// the whole run before section B (y = b0*x + b1*x1 + b2*x2 + a1*y1 + a2*y2; y1B flushed).
struct EarlySide {
    const float* runs[8];
    const float* gains;
    OnePoleState* lowpass;
    BiquadPairState* eq;
    float* out;
};

// A one-pole y = c0*x + c1*y1 from src into dst, flushing y1.
struct OnePoleRun {
    OnePoleState* record;
    const float* src;
    float* dst;
};

// The left side and, when count is 2, the right, side by side; each value as the kernels one by
// one give it. Alongside, the late network's input low-pass over its run.
void earlyReflections(const EarlySide* sides, int count, const OnePoleRun& late, int n);

// The late network's diffusers: the two all-passes (z^-N - g) / (1 - g z^-N) in turn over the
// buffer in place (gains g, lines, positions pos, each advanced, the next line sample flushed).
void diffuse(const double g[2], const Line lines[2], float* pos[2], float* buffer, int n);

// The comb lines of the late network, each fed by the same x, its feedback through its damping
// record; the left tap reads at pos, the right at tapR, both before the write at pos. chunk is
// combChunk's answer for the lines, which stays valid while the positions advance together.
// Each line's buffer goes on past the line's end with a repeat of its first combRepeat(length)
// samples, which the bank keeps equal to them, so every run of a chunk reads contiguously.
constexpr int kCombChunk = 128;
inline int combRepeat(int length) { return length < kCombChunk ? length : kCombChunk; }
struct CombBank {
    CombDampingState* records;
    const Line* lines;
    float** pos;
    float** tapR;
    const float* gainL;
    const float* gainR;
    int chunk;
};

// The longest run of samples the lines can process side by side: no longer than any line, nor
// than any right tap's lag behind its left tap (when the right tap is read).
int combChunk(const Line* lines, float* const* pos, float* const* tapR, int count, bool readsRight);

// kCombCount lines side by side, each line's outputs added in line order, then the outputs
// through their DC blockers, K(1 - z^-1) / (1 - K z^-1) with c0 = 1 - K and c1 = K, unflushed.
// With two outputs the first line replaces left and right; with one, every line adds to left.
void combBankTwoOutputs(const CombBank& bank, OnePoleState dc[2], const float* x, float* left, float* right, int n);
void combBankOneOutput(const CombBank& bank, OnePoleState& dc, const float* x, float* left, int n);

// The output mixes of one channel. Gains: master, early and late level, and for the replacing
// mix dry and wet. Adding: out += master*(early*E + late*L); replacing: out = master*(dry*out +
// wet*(early*E + late*L)). Each answers the largest magnitude of what it added, rounded to float,
// or of what it wrote: for the meters.
struct MixGains {
    double master, early, late, dry, wet;
};
float mixAdd(const MixGains& g, const float* early, const float* late, float* out, int n);
float mixReplace(const MixGains& g, const float* early, const float* late, float* out, int n);

// The same while gains glide: sample j hears each gain as start + step * (j + 1).
struct MixRamp {
    MixGains start, step;
};
float mixAddGliding(const MixRamp& g, const float* early, const float* late, float* out, int n);
float mixReplaceGliding(const MixRamp& g, const float* early, const float* late, float* out, int n);
// enterInput while the input gain glides from g + step: every sample through the guard.
void enterInputGliding(const float* const* inputs, int count, double g, double step, double e, float* history,
                       float* arrived, int n);

// The largest magnitude among n samples of each of count runs, as the bits of a float: above the
// bits of every number when a sample is not a number.
std::uint32_t largestMagnitude(const float* const* runs, int count, int n);

inline double flushTiny(double state) { return std::fabs(state) < kTinyValue ? 0.0 : state; }

} // namespace kernel

} // namespace qo
