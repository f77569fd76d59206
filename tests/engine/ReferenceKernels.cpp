// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ReferenceKernels.h"

#include <cmath>

#include "engine/EngineConstants.h"

namespace qo::test {

namespace referenceKernel {

double flushTiny(double state) { return std::fabs(state) < kTinyValue ? 0.0 : state; }

void onePole(OnePoleState& r, const float* src, float* dst, int n)
{
    const double c0 = r.c0, c1 = r.c1;
    double y1 = r.y1;
    for (int i = 0; i < n; ++i) {
        const double y = c0 * src[i] + c1 * y1;
        dst[i] = static_cast<float>(y);
        y1 = y;
    }
    r.y1 = flushTiny(y1);
}

void earlyGroup3Replace(OnePoleState& r, const float* x0, const float* x1, const float* x2, float g0, float g1,
                        float g2, float* dst, int n)
{
    const double c1 = r.c1;
    const double h0 = g0, h1 = g1, h2 = g2;
    double y1 = r.y1;
    for (int i = 0; i < n; ++i) {
        const double u = h0 * x0[i] + h1 * x1[i] + h2 * x2[i];
        const double y = c1 * y1 + u;
        y1 = y;
        dst[i] = static_cast<float>(y);
    }
    r.y1 = flushTiny(y1);
}

void earlyGroup3Add(OnePoleState& r, const float* x0, const float* x1, const float* x2, float g0, float g1, float g2,
                    float* dst, int n)
{
    const double c1 = r.c1;
    const double h0 = g0, h1 = g1, h2 = g2;
    double y1 = r.y1;
    for (int i = 0; i < n; ++i) {
        const double u = h0 * x0[i] + h1 * x1[i] + h2 * x2[i];
        const double y = c1 * y1 + u;
        y1 = y;
        dst[i] = static_cast<float>(dst[i] + y);
    }
    r.y1 = flushTiny(y1);
}

void earlyGroup2Add(OnePoleState& r, const float* x0, const float* x1, float g0, float g1, float* dst, int n)
{
    const double c1 = r.c1;
    const double h0 = g0, h1 = g1;
    double y1 = r.y1;
    for (int i = 0; i < n; ++i) {
        const double u = h0 * x0[i] + h1 * x1[i];
        const double y = c1 * y1 + u;
        y1 = y;
        dst[i] = static_cast<float>(dst[i] + y);
    }
    r.y1 = flushTiny(y1);
}

namespace {

struct Section {
    double b0, b1, b2, a1, a2;
    double& x1;
    double& x2;
    double& y1;
    double& y2;
};

// The feedback terms are added: the stored a1, a2 carry the sign that makes this form right.
void runSection(Section s, float* buffer, int n)
{
    const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
    double x1 = s.x1, x2 = s.x2, y1 = s.y1, y2 = s.y2;
    for (int i = 0; i < n; ++i) {
        const double x = buffer[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        buffer[i] = static_cast<float>(y);
    }
    s.x1 = x1;
    s.x2 = x2;
    s.y1 = y1;
    s.y2 = y2;
}

} // namespace

void biquadPair(BiquadPairState& r, float* buffer, int n)
{
    runSection({r.b0A, r.b1A, r.b2A, r.a1A, r.a2A, r.x1A, r.x2A, r.y1A, r.y2A}, buffer, n);
    runSection({r.b0B, r.b1B, r.b2B, r.a1B, r.a2B, r.x1B, r.x2B, r.y1B, r.y2B}, buffer, n);
    r.y1B = flushTiny(r.y1B);
}

void allPass(double g, Line line, float*& pos, float* buffer, int n)
{
    const double h = 1.0 - g * g;
    float* p = pos;
    for (int i = 0; i < n; ++i) {
        const double x = buffer[i];
        const double d = *p;
        buffer[i] = static_cast<float>(h * d - g * x);
        *p = static_cast<float>(x + g * d);
        if (++p == line.end)
            p = line.start;
    }
    *p = static_cast<float>(flushTiny(*p));
    pos = p;
}

namespace {

enum class CombOutputs { firstTwo, furtherTwo, oneAdded };

template <CombOutputs mode>
void comb(CombDampingState& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float gainR,
          float* left, float* right, int n)
{
    const double c0 = r.c0, c1 = r.c1, c3 = r.c3, c4 = r.c4, c9 = r.c9;
    const double gL = gainL, gR = gainR;
    double sA = r.sA, sB = r.sB;
    float* p = pos;
    float* q = tapR;
    for (int i = 0; i < n; ++i) {
        const double d = *p;
        const double dR = *q;
        const double a = c0 * d + c1 * sA;
        const double b = c3 * d + c4 * sB;
        sA = a;
        sB = b;
        const double w = c9 * d + x[i] + a + b;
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
        if (++q == line.end)
            q = line.start;
    }
    r.sA = flushTiny(sA);
    r.sB = flushTiny(sB);
    pos = p;
    tapR = q;
}

} // namespace

void combFirst(CombDampingState& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float gainR,
               float* left, float* right, int n)
{
    comb<CombOutputs::firstTwo>(r, line, pos, tapR, x, gainL, gainR, left, right, n);
}

void combFurther(CombDampingState& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float gainR,
                 float* left, float* right, int n)
{
    comb<CombOutputs::furtherTwo>(r, line, pos, tapR, x, gainL, gainR, left, right, n);
}

void combOneOutput(CombDampingState& r, Line line, float*& pos, float*& tapR, const float* x, float gainL, float* left,
                   int n)
{
    comb<CombOutputs::oneAdded>(r, line, pos, tapR, x, gainL, 0.0f, left, nullptr, n);
}

void dcBlock(OnePoleState& r, float* buffer, int n)
{
    const double c0 = r.c0, c1 = r.c1;
    double y1 = r.y1;
    for (int i = 0; i < n; ++i) {
        const double x = buffer[i];
        const double v = c1 * y1 - c0 * x;
        y1 = v;
        buffer[i] = static_cast<float>(x + v);
    }
    r.y1 = y1;
}

} // namespace referenceKernel

} // namespace qo::test
