// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/BlockKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/EngineConstants.h"
#include "engine/VectorTarget.h"

namespace qo {

#define INLINE_PART [[gnu::always_inline]] inline

namespace kernel {

namespace {

// A magnitude as the bits of the float with its sign cleared: for numbers they order as the
// magnitudes do, and a NaN's lie above them all. A maximum of integers vectorises where one of
// floats would not.
INLINE_PART std::uint32_t magnitudeBits(float v) { return std::bit_cast<std::uint32_t>(v) & 0x7fffffffu; }

// The history from the inputs through admit, and the largest magnitude's bits on each input.
template <class Admit>
INLINE_PART void enterOne(Admit admit, const float* __restrict x, double g, double e, float* __restrict history,
                          std::uint32_t* peaks, int n)
{
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        history[j] = static_cast<float>(g * admit(x[j]) + e);
        peak = std::max(peak, magnitudeBits(x[j]));
    }
    peaks[0] = peak;
}

template <class Admit>
INLINE_PART void enterTwo(Admit admit, const float* __restrict x, const float* __restrict y, double g, double e,
                          float* __restrict history, std::uint32_t* peaks, int n)
{
    const double half = 0.5 * g;
    std::uint32_t peakX = 0, peakY = 0;
    for (int j = 0; j < n; ++j) {
        history[j] = static_cast<float>(half * admit(x[j]) + half * admit(y[j]) + e);
        peakX = std::max(peakX, magnitudeBits(x[j]));
        peakY = std::max(peakY, magnitudeBits(y[j]));
    }
    peaks[0] = peakX;
    peaks[1] = peakY;
}

template <class Admit>
INLINE_PART void enterThrough(Admit admit, const float* const* inputs, int count, double g, double e, float* history,
                              std::uint32_t* peaks, int n)
{
    if (count == 2) {
        enterTwo(admit, inputs[0], inputs[1], g, e, history, peaks, n);
    } else {
        enterOne(admit, inputs[0], g, e, history, peaks, n);
    }
}

// Out of the ordinary pass's way: hosts send samples the guard changes rarely, if ever.
[[gnu::cold, gnu::noinline]] void enterGuarded(const float* const* inputs, int count, double g, double e,
                                               float* history, int n)
{
    std::uint32_t peaks[2];
    enterThrough(admitted, inputs, count, g, e, history, peaks, n);
}

} // namespace

// Ordinary samples enter unchanged; the guard runs only for a sub-block whose scan met one that
// is not.
VECTOR_LOOP void enterInput(const float* const* inputs, int count, double g, double e, float* history, float* arrived,
                            int n)
{
    std::uint32_t peaks[2] = {0, 0};
    enterThrough([](float x) { return x; }, inputs, count, g, e, history, peaks, n);
    const std::uint32_t limit = std::bit_cast<std::uint32_t>(kInputLimit);
    bool ordinary = true;
    for (int c = 0; c < count; ++c) {
        ordinary = ordinary && peaks[c] < limit;
        arrived[c] = std::bit_cast<float>(std::min(peaks[c], limit));
    }
    if (!ordinary)
        enterGuarded(inputs, count, g, e, history, n);
}

namespace {

// The group sums run over chunks held in stack arrays; the recursions of both sides (three
// lowpasses and two sections each) then advance together, one sample at a time.
constexpr int kEarlyChunk = 128;

// The left side in lane 0, the right in lane 1 (Double2): each lane computes exactly what a
// scalar computation of its side would.
struct SectionLanes {
    Double2 b0, b1, b2, a1, a2, x1, x2, y1, y2;

    Double2 step(Double2 x)
    {
        const Double2 y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct EarlyLanes {
    Double2 c1[3], y[3];
    SectionLanes a, b;

    EarlyLanes(const EarlySide& l, const EarlySide& r)
    {
        for (int g = 0; g < 3; ++g) {
            c1[g] = Double2{l.lowpass[g].c1, r.lowpass[g].c1};
            y[g] = Double2{l.lowpass[g].y1, r.lowpass[g].y1};
        }
        const BiquadPairState& p = *l.eq;
        const BiquadPairState& q = *r.eq;
        auto both = [&](double BiquadPairState::*f) { return Double2{p.*f, q.*f}; };
        using B = BiquadPairState;
        a = SectionLanes{both(&B::b0A), both(&B::b1A), both(&B::b2A), both(&B::a1A), both(&B::a2A),
                         both(&B::x1A), both(&B::x2A), both(&B::y1A), both(&B::y2A)};
        b = SectionLanes{both(&B::b0B), both(&B::b1B), both(&B::b2B), both(&B::a1B), both(&B::a2B),
                         both(&B::x1B), both(&B::x2B), both(&B::y1B), both(&B::y2B)};
    }

    // The float sum of the three lowpassed groups, from the group sums u[g].
    Double2 groups(const Double2* u)
    {
        for (int g = 0; g < 3; ++g)
            y[g] = c1[g] * y[g] + u[g];
        Double2 sum = toFloatAndBack(y[0]);
        sum = toFloatAndBack(sum + y[1]);
        return toFloatAndBack(sum + y[2]);
    }

    Double2 equalise(Double2 x) { return b.step(toFloatAndBack(a.step(x))); }

    void store(const EarlySide& s, int lane) const
    {
        for (int g = 0; g < 3; ++g)
            s.lowpass[g].y1 = flushTiny(y[g][lane]);
        BiquadPairState& r = *s.eq;
        r.x1A = a.x1[lane];
        r.x2A = a.x2[lane];
        r.y1A = a.y1[lane];
        r.y2A = a.y2[lane];
        r.x1B = b.x1[lane];
        r.x2B = b.x2[lane];
        r.y1B = flushTiny(b.y1[lane]);
        r.y2B = b.y2[lane];
    }
};

// The three groups' weighted tap sums, in one pass over the runs.
INLINE_PART void groupSums(const EarlySide& s, int start, int len, double (*u)[kEarlyChunk])
{
    const float* __restrict x0 = s.runs[0] + start;
    const float* __restrict x1 = s.runs[1] + start;
    const float* __restrict x2 = s.runs[2] + start;
    const float* __restrict x3 = s.runs[3] + start;
    const float* __restrict x4 = s.runs[4] + start;
    const float* __restrict x5 = s.runs[5] + start;
    const float* __restrict x6 = s.runs[6] + start;
    const float* __restrict x7 = s.runs[7] + start;
    const double h0 = s.gains[0], h1 = s.gains[1], h2 = s.gains[2], h3 = s.gains[3];
    const double h4 = s.gains[4], h5 = s.gains[5], h6 = s.gains[6], h7 = s.gains[7];
    double* __restrict u0 = u[0];
    double* __restrict u1 = u[1];
    double* __restrict u2 = u[2];
    for (int j = 0; j < len; ++j) {
        u0[j] = h0 * x0[j] + h1 * x1[j] + h2 * x2[j];
        u1[j] = h3 * x3[j] + h4 * x4[j] + h5 * x5[j];
        u2[j] = h6 * x6[j] + h7 * x7[j];
    }
}

// With one side the right lane repeats the left and is thrown away. The late input's low-pass
// runs in the groups' pass: a recursion of the same length as theirs, which the processor
// carries out in the shadow of theirs.
template <int count> VECTOR_LOOP void runEarly(const EarlySide* sides, const OnePoleRun& late, int n)
{
    const EarlySide& left = sides[0];
    const EarlySide& right = sides[count - 1];
    EarlyLanes lanes(left, right);
    const double c0 = late.record->c0, c1 = late.record->c1;
    double y1 = late.record->y1;
    for (int start = 0; start < n; start += kEarlyChunk) {
        const int len = std::min(kEarlyChunk, n - start);
        double sums[2][3][kEarlyChunk];
        groupSums(left, start, len, sums[0]);
        groupSums(right, start, len, sums[1]);
        // Two passes keep each sample's chain of dependent operations short, so the processor
        // overlaps many samples of the independent recursions.
        Double2 mixed[kEarlyChunk];
        for (int j = 0; j < len; ++j) {
            const Double2 u[3] = {
                {sums[0][0][j], sums[1][0][j]}, {sums[0][1][j], sums[1][1][j]}, {sums[0][2][j], sums[1][2][j]}};
            mixed[j] = lanes.groups(u);
            const double y = c0 * late.src[start + j] + c1 * y1;
            y1 = y;
            late.dst[start + j] = static_cast<float>(y);
        }
        for (int j = 0; j < len; ++j) {
            const Float2 out = __builtin_convertvector(lanes.equalise(mixed[j]), Float2);
            left.out[start + j] = out[0];
            if constexpr (count == 2)
                right.out[start + j] = out[1];
        }
    }
    lanes.store(left, 0);
    if constexpr (count == 2)
        lanes.store(right, 1);
    late.record->y1 = flushTiny(y1);
}

} // namespace

void earlyReflections(const EarlySide* sides, int count, const OnePoleRun& late, int n)
{
    if (count == 2) {
        runEarly<2>(sides, late, n);
    } else {
        runEarly<1>(sides, late, n);
    }
}

namespace {

float* advance(Line line, float* p, int n)
{
    p += n;
    return p >= line.end ? p - (line.end - line.start) : p;
}

// The all-pass over a run of the line that does not wrap, in place: with d the line's sample,
// y = h*d - g*x out and x + g*d into the line.
INLINE_PART void allPassSpan(double g, double h, float* __restrict line, float* __restrict buffer, int n)
{
    for (int j = 0; j < n; ++j) {
        const double x = buffer[j];
        const double d = line[j];
        line[j] = static_cast<float>(x + g * d);
        buffer[j] = static_cast<float>(h * d - g * x);
    }
}

// Each sample of a run is read before it is written and no run is longer than the line, so the
// samples a run reads are those the line wrote its length ago, as one sample at a time would.
INLINE_PART void allPass(double g, Line line, float*& pos, float* buffer, int n)
{
    const double h = 1.0 - g * g;
    float* p = pos;
    for (int j = 0; j < n;) {
        const int run = std::min(n - j, static_cast<int>(line.end - p));
        allPassSpan(g, h, p, buffer + j, run);
        j += run;
        p = advance(line, p, run);
    }
    *p = static_cast<float>(flushTiny(*p));
    pos = p;
}

} // namespace

VECTOR_LOOP void diffuse(const double g[2], const Line lines[2], float* pos[2], float* buffer, int n)
{
    allPass(g[0], lines[0], pos[0], buffer, n);
    allPass(g[1], lines[1], pos[1], buffer, n);
}

namespace {

// One comb line's recurrence, the one place it is written. With d the line's output and x the
// late input at a sample, and A', B' the damping branches at the sample before:
//
//     A = c0*d + c1*A'      B = c3*d + c4*B'      w = c9*d + x + A + B
//
// w is the line's new input. The lines step side by side, line i in lane i of each vector.
typedef double Double8 __attribute__((vector_size(64)));
typedef float Float8 __attribute__((vector_size(32)));
static_assert(kCombCount <= 8);

struct CombLanes {
    Double8 c0, c1, c3, c4, c9, a, b;

    INLINE_PART explicit CombLanes(const CombDampingState* records)
    {
        const auto lanes = std::make_index_sequence<8>();
        gather(records, &CombDampingState::c0, c0, lanes);
        gather(records, &CombDampingState::c1, c1, lanes);
        gather(records, &CombDampingState::c3, c3, lanes);
        gather(records, &CombDampingState::c4, c4, lanes);
        gather(records, &CombDampingState::c9, c9, lanes);
        gather(records, &CombDampingState::sA, a, lanes);
        gather(records, &CombDampingState::sB, b, lanes);
    }

    // One field of every line's record, built in registers: set lane by lane in memory, the
    // vector would wait for eight separate stores.
    template <std::size_t... lane>
    INLINE_PART static void gather(const CombDampingState* records, double CombDampingState::*field, Double8& v,
                                   std::index_sequence<lane...>)
    {
        v = Double8{(lane < kCombCount ? records[lane].*field : 0.0)...};
    }

    // w from d and x.
    INLINE_PART void step(const Double8& d, double x, Double8& w)
    {
        a = c0 * d + c1 * a;
        b = c3 * d + c4 * b;
        w = c9 * d + x + a + b;
    }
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

// The DC blockers of the late outputs as two lanes (with one output the right lane idles),
// v = K*y1 - (1 - K)*x, output x + v, sample by sample.
struct DcLanes {
    Double2 c0, c1, y1;

    float step(float& left, float& right)
    {
        const Double2 x = {left, right};
        const Double2 v = c1 * y1 - c0 * x;
        y1 = v;
        const Float2 out = __builtin_convertvector(x + v, Float2);
        left = out[0];
        return out[1];
    }
};

// Each chunk's outputs, once every line has added to them, pass the DC blockers alongside the
// recurrences. With one output the blockers' right lane idles.
template <bool twoOutputs>
VECTOR_LOOP void runCombs(const CombBank& bank, OnePoleState* dc, const float* x, float* left, float* right, int n)
{
    constexpr int count = kCombCount;
    CombLanes lanes(bank.records);
    float* pos[count];
    float* tapR[count];
    for (int i = 0; i < count; ++i) {
        pos[i] = bank.pos[i];
        tapR[i] = bank.tapR[i];
    }
    OnePoleState* dcRight = twoOutputs ? dc + 1 : dc;
    DcLanes blocker{Double2{dc->c0, dcRight->c0}, Double2{dc->c1, dcRight->c1}, Double2{dc->y1, dcRight->y1}};
    const int chunk = bank.chunk;
    for (int start = 0; start < n; start += chunk) {
        const int len = std::min(chunk, n - start);
        float* l = left + start;
        float* r = twoOutputs ? right + start : nullptr;
        // The right taps sum apart from right, which holds x until the recurrences have read it.
        float tapsR[kCombChunk];
        tapPass<twoOutputs>(bank.gainL, bank.gainR, pos, tapR, l, tapsR, len);
        // The outputs through the blockers, at sample j of the chunk, once x is read there.
        auto blockDc = [&](int j) {
            float outR = twoOutputs ? tapsR[j] : 0.0f;
            outR = blocker.step(l[j], outR);
            if (twoOutputs)
                r[j] = outR;
        };
        int j = 0;
        for (; j + 8 <= len; j += 8) {
            Float8 rows[8] = {};
            for (int i = 0; i < count; ++i)
                std::memcpy(&rows[i], pos[i] + j, sizeof(Float8));
            transpose(rows);
            for (int k = 0; k < 8; ++k) {
                Double8 input;
                lanes.step(__builtin_convertvector(rows[k], Double8), x[start + j + k], input);
                rows[k] = __builtin_convertvector(input, Float8);
                blockDc(j + k);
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
            lanes.step(d, x[start + j], input);
            const Float8 w = __builtin_convertvector(input, Float8);
            for (int i = 0; i < count; ++i)
                pos[i][j] = w[i];
            blockDc(j);
        }
        for (int i = 0; i < count; ++i) {
            keepRepeat(bank.lines[i], pos[i], len);
            pos[i] = advance(bank.lines[i], pos[i], len);
            tapR[i] = advance(bank.lines[i], tapR[i], len);
        }
    }
    for (int i = 0; i < count; ++i) {
        bank.records[i].sA = flushTiny(lanes.a[i]);
        bank.records[i].sB = flushTiny(lanes.b[i]);
        bank.pos[i] = pos[i];
        bank.tapR[i] = tapR[i];
    }
    dc->y1 = blocker.y1[0];
    if (twoOutputs)
        dcRight->y1 = blocker.y1[1];
}

} // namespace

VECTOR_LOOP float mixAdd(const MixGains& g, const float* __restrict early, const float* __restrict late,
                         float* __restrict out, int n)
{
    const double master = g.master, e = g.early, l = g.late;
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const double a = master * (e * early[j] + l * late[j]);
        out[j] = static_cast<float>(out[j] + a);
        peak = std::max(peak, magnitudeBits(static_cast<float>(a)));
    }
    return std::bit_cast<float>(peak);
}

VECTOR_LOOP float mixReplace(const MixGains& g, const float* __restrict early, const float* __restrict late,
                             float* __restrict out, int n)
{
    const double master = g.master, e = g.early, l = g.late, dry = g.dry, wet = g.wet;
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const double wetPart = wet * (e * early[j] + l * late[j]);
        out[j] = static_cast<float>(master * (dry * out[j] + wetPart));
        peak = std::max(peak, magnitudeBits(out[j]));
    }
    return std::bit_cast<float>(peak);
}

VECTOR_LOOP float mixAddGliding(const MixRamp& g, const float* __restrict early, const float* __restrict late,
                                float* __restrict out, int n)
{
    const MixGains a = g.start, d = g.step;
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const double k = j + 1;
        const double sum = (a.early + d.early * k) * early[j] + (a.late + d.late * k) * late[j];
        const double added = (a.master + d.master * k) * sum;
        out[j] = static_cast<float>(out[j] + added);
        peak = std::max(peak, magnitudeBits(static_cast<float>(added)));
    }
    return std::bit_cast<float>(peak);
}

VECTOR_LOOP float mixReplaceGliding(const MixRamp& g, const float* __restrict early, const float* __restrict late,
                                    float* __restrict out, int n)
{
    const MixGains a = g.start, d = g.step;
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        const double k = j + 1;
        const double sum = (a.early + d.early * k) * early[j] + (a.late + d.late * k) * late[j];
        const double mixed = (a.dry + d.dry * k) * out[j] + (a.wet + d.wet * k) * sum;
        out[j] = static_cast<float>((a.master + d.master * k) * mixed);
        peak = std::max(peak, magnitudeBits(out[j]));
    }
    return std::bit_cast<float>(peak);
}

VECTOR_LOOP void enterInputGliding(const float* const* inputs, int count, double g, double step, double e,
                                   float* __restrict history, float* arrived, int n)
{
    const float* x = inputs[0];
    const float* y = count == 2 ? inputs[1] : inputs[0];
    const double share = count == 2 ? 0.5 : 1.0;
    std::uint32_t peakX = 0, peakY = 0;
    for (int j = 0; j < n; ++j) {
        const double gain = share * (g + step * (j + 1));
        const double sum = count == 2 ? gain * admitted(x[j]) + gain * admitted(y[j]) : gain * admitted(x[j]);
        history[j] = static_cast<float>(sum + e);
        peakX = std::max(peakX, magnitudeBits(x[j]));
        peakY = std::max(peakY, magnitudeBits(y[j]));
    }
    const std::uint32_t limit = std::bit_cast<std::uint32_t>(kInputLimit);
    arrived[0] = std::bit_cast<float>(std::min(peakX, limit));
    arrived[1] = count == 2 ? std::bit_cast<float>(std::min(peakY, limit)) : 0.0f;
}

namespace {

template <int count> INLINE_PART std::uint32_t largestOf(const float* const* runs, int n)
{
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        for (int c = 0; c < count; ++c)
            peak = std::max(peak, magnitudeBits(runs[c][j]));
    }
    return peak;
}

} // namespace

VECTOR_LOOP std::uint32_t largestMagnitude(const float* const* runs, int count, int n)
{
    return count == 4 ? largestOf<4>(runs, n) : largestOf<2>(runs, n);
}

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

void combBankTwoOutputs(const CombBank& bank, OnePoleState dc[2], const float* x, float* left, float* right, int n)
{
    runCombs<true>(bank, dc, x, left, right, n);
}

void combBankOneOutput(const CombBank& bank, OnePoleState& dc, const float* x, float* left, int n)
{
    runCombs<false>(bank, &dc, x, left, nullptr, n);
}

} // namespace kernel

} // namespace qo
