// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kernels/CombBank.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qo {

namespace kernel {

namespace {

// The lines step side by side, line i in lane i of each vector.
typedef double Double8 __attribute__((vector_size(64)));
typedef float Float8 __attribute__((vector_size(32)));
static_assert(kCombCount <= 8);

struct CombLanes {
    Double8 lowGain, lowPole, highGain, highPole, direct, low, high;

    INLINE_PART CombLanes(const CombDampingCoefficients* damping, const CombDampingState* states)
    {
        using C = CombDampingCoefficients;
        const auto lanes = std::make_index_sequence<8>();
        gather(damping, &C::lowGain, lowGain, lanes);
        gather(damping, &C::lowPole, lowPole, lanes);
        gather(damping, &C::highGain, highGain, lanes);
        gather(damping, &C::highPole, highPole, lanes);
        gather(damping, &C::direct, direct, lanes);
        gather(states, &CombDampingState::low, low, lanes);
        gather(states, &CombDampingState::high, high, lanes);
    }

    // One field of every line's, built in registers: set lane by lane in memory, the vector
    // would wait for eight separate stores.
    template <class T, std::size_t... lane>
    INLINE_PART static void gather(const T* lines, double T::*field, Double8& v, std::index_sequence<lane...>)
    {
        v = Double8{(lane < kCombCount ? lines[lane].*field : 0.0)...};
    }

    // Every line's new input w from its output d and x.
    INLINE_PART void step(const Double8& d, double x, Double8& w) { combLineStep(*this, low, high, d, x, w); }
};

// Eight rows of eight floats transposed in place: rows[s][i] becomes the old rows[i][s].
INLINE_PART void transpose(Float8* rows)
{
    Float8 t[8], u[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = __builtin_shufflevector(rows[k], rows[k + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[k + 1] = __builtin_shufflevector(rows[k], rows[k + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int k = 0; k < 8; k += 4) {
        u[k] = __builtin_shufflevector(t[k], t[k + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 1] = __builtin_shufflevector(t[k], t[k + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[k + 2] = __builtin_shufflevector(t[k + 1], t[k + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 3] = __builtin_shufflevector(t[k + 1], t[k + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int k = 0; k < 4; ++k) {
        rows[k] = __builtin_shufflevector(u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        rows[k + 4] = __builtin_shufflevector(u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// The lines run side by side over chunks short enough that every sample a chunk reads was
// written before it, and (each line's buffer repeating its start past its end) lies in one piece:
// first the taps of all lines feed the outputs, then the recurrences of all lines step together,
// one sample at a time, each line reading its output and writing its new input, eight samples at
// a time through a transpose. Every value is computed with the operations, in the order, of one
// line alone.

// n samples of every line's taps, left d and right dR, into the outputs. They add in line order:
// with two outputs the first line's replace left and right, with one every line's add to 0 in
// left.
template <bool twoOutputs>
INLINE_PART void tapPass(const float* gainL, const float* gainR, float* const* d, float* const* dR,
                         float* __restrict left, float* __restrict right, int n)
{
    for (int j = 0; j < n; ++j) {
        float l = 0.0f, r = 0.0f;
#pragma GCC unroll 8
        for (int i = 0; i < kCombCount; ++i) {
            const double v = d[i][j], vR = dR[i][j];
            if (twoOutputs && i == 0) {
                l = static_cast<float>(gainL[i] * v);
                r = static_cast<float>(gainR[i] * vR);
            } else {
                l = static_cast<float>(l + gainL[i] * v);
                if (twoOutputs)
                    r = static_cast<float>(r + gainR[i] * vR);
            }
        }
        left[j] = l;
        if (twoOutputs)
            right[j] = r;
    }
}

// After n samples were written from p on: what went past the line's end belongs at its start,
// and what went into its first samples belongs in their repeat.
INLINE_PART void keepRepeat(Line line, float* p, int n)
{
    const int length = static_cast<int>(line.end - line.start);
    float* const written = p + n;
    if (written > line.end)
        std::memcpy(line.start, line.end, static_cast<std::size_t>(written - line.end) * sizeof(float));
    float* const repeated = line.start + combRepeat(length);
    if (p < repeated)
        std::memcpy(p + length, p, static_cast<std::size_t>(std::min(written, repeated) - p) * sizeof(float));
}

// The DC blockers of the late outputs as two lanes (with one output the right lane idles).
struct DcLanes {
    Double2 gain, pole, y1;

    float step(float& left, float right)
    {
        const Float2 out = __builtin_convertvector(dcBlockStep(gain, pole, y1, Double2{left, right}), Float2);
        left = out[0];
        return out[1];
    }
};

// The recurrences of a chunk of len samples, one sample at a time: each line reads its output d
// at pos and writes its new input there; after(j) follows sample j, once x[j] is read.
template <class After>
INLINE_PART void stepLines(CombLanes& lanes, float* const* pos, const float* x, int len, After after)
{
    constexpr int count = kCombCount;
    int j = 0;
    // Eight samples at a time: each line's eight as a row, the rows transposed into one vector
    // of the lines for each sample, and back.
    for (; j + 8 <= len; j += 8) {
        Float8 rows[8] = {};
        for (int i = 0; i < count; ++i)
            std::memcpy(&rows[i], pos[i] + j, sizeof(Float8));
        transpose(rows);
        for (int k = 0; k < 8; ++k) {
            Double8 input;
            lanes.step(__builtin_convertvector(rows[k], Double8), x[j + k], input);
            rows[k] = __builtin_convertvector(input, Float8);
            after(j + k);
        }
        transpose(rows);
        for (int i = 0; i < count; ++i)
            std::memcpy(pos[i] + j, &rows[i], sizeof(Float8));
    }
    for (; j < len; ++j) {
        Double8 d = {};
        for (int i = 0; i < count; ++i)
            d[i] = pos[i][j];
        Double8 input;
        lanes.step(d, x[j], input);
        const Float8 w = __builtin_convertvector(input, Float8);
        for (int i = 0; i < count; ++i)
            pos[i][j] = w[i];
        after(j);
    }
}

// Each chunk's outputs, once every line has added to them, pass the DC blockers alongside the
// recurrences, which hide the blockers' own. With one output the blockers' right lane idles.
template <bool twoOutputs>
VECTOR_LOOP void runCombs(const CombBank& bank, const OnePoleCoefficients& dcBlocker, OnePoleState* dc, const float* x,
                          float* left, float* right, int n)
{
    constexpr int count = kCombCount;
    CombLanes lanes(bank.damping, bank.states);
    float* pos[count];
    float* tapR[count];
    for (int i = 0; i < count; ++i) {
        pos[i] = bank.pos[i];
        tapR[i] = bank.tapR[i];
    }
    OnePoleState* dcRight = twoOutputs ? dc + 1 : dc;
    DcLanes blocker{Double2{dcBlocker.gain, dcBlocker.gain}, Double2{dcBlocker.pole, dcBlocker.pole},
                    Double2{dc->y1, dcRight->y1}};
    for (int start = 0; start < n; start += bank.chunk) {
        const int len = std::min(bank.chunk, n - start);
        float* l = left + start;
        float* r = twoOutputs ? right + start : nullptr;
        // The right taps sum apart from right, which holds x until the recurrences have read it.
        float tapsR[kCombChunk];
        tapPass<twoOutputs>(bank.gainL, bank.gainR, pos, tapR, l, tapsR, len);
        stepLines(lanes, pos, x + start, len, [&](int j) {
            const float outR = blocker.step(l[j], twoOutputs ? tapsR[j] : 0.0f);
            if (twoOutputs)
                r[j] = outR;
        });
        for (int i = 0; i < count; ++i) {
            keepRepeat(bank.lines[i], pos[i], len);
            pos[i] = advance(bank.lines[i], pos[i], len);
            tapR[i] = advance(bank.lines[i], tapR[i], len);
        }
    }
    for (int i = 0; i < count; ++i) {
        bank.states[i] = {flushTiny(lanes.low[i]), flushTiny(lanes.high[i])};
        bank.pos[i] = pos[i];
        bank.tapR[i] = tapR[i];
    }
    dc->y1 = blocker.y1[0];
    if (twoOutputs)
        dcRight->y1 = blocker.y1[1];
}

} // namespace

int combChunk(const Line* lines, float* const* pos, float* const* tapR, int count, bool readsRight)
{
    int chunk = kCombChunk;
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(lines[i].end - lines[i].start);
        chunk = std::min(chunk, length);
        int lag = static_cast<int>(pos[i] - tapR[i]);
        if (lag < 0)
            lag += length;
        if (readsRight && lag > 0)
            chunk = std::min(chunk, lag);
    }
    return chunk;
}

void combBankTwoOutputs(const CombBank& bank, const OnePoleCoefficients& dcBlocker, OnePoleState dc[2], const float* x,
                        float* left, float* right, int n)
{
    runCombs<true>(bank, dcBlocker, dc, x, left, right, n);
}

void combBankOneOutput(const CombBank& bank, const OnePoleCoefficients& dcBlocker, OnePoleState& dc, const float* x,
                       float* left, int n)
{
    runCombs<false>(bank, dcBlocker, &dc, x, left, nullptr, n);
}

} // namespace kernel

} // namespace qo
