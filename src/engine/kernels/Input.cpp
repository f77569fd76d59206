// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kernels/Input.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/kernels/Lanes.h"

namespace qo {

namespace kernel {

namespace {

// The history from the inputs through admit, and the largest magnitude's bits on each input.
template <class Admit>
INLINE_PART void enterOne(Admit admit, const float* __restrict x, double g, double e, float* __restrict history,
                          std::uint32_t* peaks, int n)
{
    std::uint32_t peak = 0;
    for (int j = 0; j < n; ++j) {
        history[j] = enteredSample(g, admit(x[j]), e);
        peak = std::max(peak, magnitudeBits(x[j]));
    }
    peaks[0] = peak;
}

// Both inputs go into one history sample at half the gain apiece, while their peaks stay apart so
// that each meter gets its own input. The peaks come from the raw samples, before admit, so a
// value that admit would change still shows in them.
template <class Admit>
INLINE_PART void enterTwo(Admit admit, const float* __restrict x, const float* __restrict y, double g, double e,
                          float* __restrict history, std::uint32_t* peaks, int n)
{
    const double half = 0.5 * g;
    std::uint32_t peakX = 0, peakY = 0;
    for (int j = 0; j < n; ++j) {
        history[j] = enteredPair(half, admit(x[j]), admit(y[j]), e);
        peakX = std::max(peakX, magnitudeBits(x[j]));
        peakY = std::max(peakY, magnitudeBits(y[j]));
    }
    peaks[0] = peakX;
    peaks[1] = peakY;
}

// The input count is settled here, outside the sample loops. With two inputs both peaks are
// written; otherwise inputs[1] is not read and peaks[1] keeps its old value.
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
    // Scratch, dropped on return: enterInput fills arrived from its own scan of the same inputs.
    // Two entries, because enterTwo writes both.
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
    // Samples go in raw while they are measured, so history may hold infinities or NaNs until
    // enterGuarded rewrites all n of them from the inputs.
    enterThrough([](float x) { return x; }, inputs, count, g, e, history, peaks, n);
    const std::uint32_t limit = std::bit_cast<std::uint32_t>(kInputLimit);
    bool ordinary = true;
    for (int c = 0; c < count; ++c) {
        // Compared as bits, a NaN lies above the limit, so it fails this test and reads as the
        // limit in arrived. A peak exactly at the limit also takes the guarded pass, which leaves
        // that sample unchanged.
        ordinary = ordinary && peaks[c] < limit;
        arrived[c] = std::bit_cast<float>(std::min(peaks[c], limit));
    }
    if (!ordinary)
        enterGuarded(inputs, count, g, e, history, n);
}

VECTOR_LOOP void enterInputGliding(const float* const* inputs, int count, double g, double step, double e,
                                   float* __restrict history, float* arrived, int n)
{
    const float* x = inputs[0];
    // With one input y repeats x, so the loop can measure y[j] without a test; that second peak is
    // dropped at the end.
    const float* y = count == 2 ? inputs[1] : inputs[0];
    const double share = count == 2 ? 0.5 : 1.0;
    std::uint32_t peakX = 0, peakY = 0;
    for (int j = 0; j < n; ++j) {
        // Counting from j + 1 makes the last sample land on g + step*n. With g 0.5, step 0.125 and
        // n 4, one input hears 0.625, 0.75, 0.875, 1.0; two inputs hear half of that each.
        const double gain = share * (g + step * (j + 1));
        history[j] =
            count == 2 ? enteredPair(gain, admitted(x[j]), admitted(y[j]), e) : enteredSample(gain, admitted(x[j]), e);
        peakX = std::max(peakX, magnitudeBits(x[j]));
        peakY = std::max(peakY, magnitudeBits(y[j]));
    }
    const std::uint32_t limit = std::bit_cast<std::uint32_t>(kInputLimit);
    arrived[0] = std::bit_cast<float>(std::min(peakX, limit));
    // Written even with one input, so arrived needs room for two values here.
    arrived[1] = count == 2 ? std::bit_cast<float>(std::min(peakY, limit)) : 0.0f;
}

} // namespace kernel

} // namespace qo
