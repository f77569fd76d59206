// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ReferenceKernels.h"

#include "engine/kernels/CombBank.h"
#include "engine/kernels/Diffusers.h"
#include "engine/kernels/EarlyReflections.h"
#include "engine/kernels/LateInputLowpass.h"

namespace qo::test {

namespace referenceKernel {

using kernel::flushTiny;

// The state stays in double for the whole block and is flushed once at the end. Rounding to float
// touches the output but not the feedback.
void onePole(OnePoleRecord& r, const float* src, float* dst, int n)
{
    const OnePoleCoefficients c{r.c0, r.c1};
    double y1 = r.y1;
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<float>(kernel::lateInputLowpassStep(c, y1, src[i]));
    r.y1 = flushTiny(y1);
}

void earlyGroup3Replace(OnePoleRecord& r, const float* x0, const float* x1, const float* x2, float g0, float g1,
                        float g2, float* dst, int n)
{
    // Only c1 of the record takes part here; c0 is not used by the group lowpass.
    double y1 = r.y1;
    for (int i = 0; i < n; ++i) {
        const double u = kernel::tapSum(g0, x0[i], g1, x1[i], g2, x2[i]);
        dst[i] = static_cast<float>(kernel::groupLowpassStep(r.c1, y1, u));
    }
    r.y1 = flushTiny(y1);
}

void earlyGroup3Add(OnePoleRecord& r, const float* x0, const float* x1, const float* x2, float g0, float g1, float g2,
                    float* dst, int n)
{
    double y1 = r.y1;
    for (int i = 0; i < n; ++i) {
        const double u = kernel::tapSum(g0, x0[i], g1, x1[i], g2, x2[i]);
        // The sum is formed in double and rounded once on storing. Rounding the filtered value
        // first could change the last bit.
        dst[i] = static_cast<float>(dst[i] + kernel::groupLowpassStep(r.c1, y1, u));
    }
    r.y1 = flushTiny(y1);
}

void earlyGroup2Add(OnePoleRecord& r, const float* x0, const float* x1, float g0, float g1, float* dst, int n)
{
    double y1 = r.y1;
    for (int i = 0; i < n; ++i) {
        const double u = kernel::tapSum(g0, x0[i], g1, x1[i]);
        dst[i] = static_cast<float>(dst[i] + kernel::groupLowpassStep(r.c1, y1, u));
    }
    r.y1 = flushTiny(y1);
}

namespace {

// One section over the whole buffer, its states from and back into the record's.
void runSection(const double (&coefficients)[5], double& x1, double& x2, double& y1, double& y2, float* buffer, int n)
{
    // The binding follows the order in which biquadPair lists the coefficients. The section works
    // on copies of the states, so they must be written back after the loop or the next block would
    // restart from old values.
    const auto [b0, b1, b2, a1, a2] = coefficients;
    kernel::Section<double> s{b0, b1, b2, a1, a2, x1, x2, y1, y2};
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<float>(s.step(buffer[i]));
    x1 = s.x1;
    x2 = s.x2;
    y1 = s.y1;
    y2 = s.y2;
}

} // namespace

void biquadPair(BiquadPairRecord& r, float* buffer, int n)
{
    // Section A finishes the whole buffer before B starts, so B reads A's output already rounded
    // to float. Only y1B is flushed here; cutting off on y1A is left to the engine's
    // runBiquadPair.
    runSection({r.b0A, r.b1A, r.b2A, r.a1A, r.a2A}, r.x1A, r.x2A, r.y1A, r.y2A, buffer, n);
    runSection({r.b0B, r.b1B, r.b2B, r.a1B, r.a2B}, r.x1B, r.x2B, r.y1B, r.y2B, buffer, n);
    r.y1B = flushTiny(r.y1B);
}

// The slot at p holds the oldest sample and also receives the new one, which makes the delay equal
// to the line's length. After the block just one slot is flushed, the one the next call reads
// first.
void allPass(double g, Line line, float*& pos, float* buffer, int n)
{
    // For g = 0.5 this is 0.75. It is constant over the block, so it is computed once.
    const double h = 1.0 - g * g;
    float* p = pos;
    for (int i = 0; i < n; ++i) {
        buffer[i] = kernel::allPassStep(g, h, buffer[i], *p, *p);
        if (++p == line.end)
            p = line.start;
    }
    *p = static_cast<float>(flushTiny(*p));
    pos = p;
}

namespace {

// Chosen at compile time, so the sample loop carries no branch for it. The first mode overwrites
// both outputs, the second adds to both, and the last adds to the left alone.
enum class CombOutputs { firstTwo, furtherTwo, oneAdded };

template <CombOutputs mode>
void comb(CombDampingRecord& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float gainR,
          float* left, float* right, int n)
{
    const CombDampingCoefficients c{r.c0, r.c1, r.c3, r.c4, r.c9};
    const double gL = gainL, gR = gainR;
    double sA = r.sA, sB = r.sB;
    float* p = pos;
    float* q = tapR;
    for (int i = 0; i < n; ++i) {
        // Both taps are read before the slot at p is rewritten. If p and q coincide, the right
        // output would otherwise get the new sample with no delay.
        const double d = *p;
        const double dR = *q;
        double w;
        // The value written back depends on the left tap, the input and the damping states. The
        // right tap is an extra read that does not feed the loop.
        kernel::combLineStep(c, sA, sB, d, x[i], w);
        if constexpr (mode == CombOutputs::firstTwo) {
            left[i] = static_cast<float>(gL * d);
            right[i] = static_cast<float>(gR * dR);
        } else if constexpr (mode == CombOutputs::furtherTwo) {
            left[i] = static_cast<float>(left[i] + gL * d);
            right[i] = static_cast<float>(right[i] + gR * dR);
        } else {
            left[i] = static_cast<float>(left[i] + gL * d);
        }
        *p = static_cast<float>(w);
        if (++p == line.end)
            p = line.start;
        // Advances even with one output, keeping its distance from p so the right tap is still
        // correct if a second output is enabled later.
        if (++q == line.end)
            q = line.start;
    }
    r.sA = flushTiny(sA);
    r.sB = flushTiny(sB);
    pos = p;
    tapR = q;
}

} // namespace

void combFirst(CombDampingRecord& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float gainR,
               float* left, float* right, int n)
{
    comb<CombOutputs::firstTwo>(r, line, pos, tapR, x, gainL, gainR, left, right, n);
}

void combFurther(CombDampingRecord& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float gainR,
                 float* left, float* right, int n)
{
    comb<CombOutputs::furtherTwo>(r, line, pos, tapR, x, gainL, gainR, left, right, n);
}

void combOneOutput(CombDampingRecord& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float* left,
                   int n)
{
    // The zero gain and null right pointer are placeholders that this mode does not use.
    comb<CombOutputs::oneAdded>(r, line, pos, tapR, x, gainL, 0.0f, left, nullptr, n);
}

// Works in place with a double state, which is stored back without the flush the other filters
// here apply.
void dcBlock(OnePoleRecord& r, float* buffer, int n)
{
    double y1 = r.y1;
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<float>(kernel::dcBlockStep<double>(r.c0, r.c1, y1, buffer[i]));
    r.y1 = y1;
}

} // namespace referenceKernel

} // namespace qo::test
