// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What every kernel shares: the further versions of the kernels chosen as the library loads, the
// lanes of double and float vectors, the rounding of two double lanes to float and back (which
// the compiler would not find in its best form for itself), magnitudes as bits, the flush of tiny
// states and the delay line. Each gives the same values on every architecture: lane by lane IEEE
// arithmetic, no fused multiply-add.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/EngineConstants.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

// On x86-64 the kernels get further versions for processors with AVX-512 and with AVX2; their
// parts are inlined into each version, so the loops the compiler vectorises use the wider
// registers there. Clang cannot give templates further versions; its builds (the chunk fuzzer's)
// keep the one, and so do ThreadSanitizer's, where a program would choose the version before the
// sanitizer's runtime is ready. Every aarch64 processor has NEON, the one version it gets.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define VECTOR_LOOP __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define VECTOR_LOOP
#endif

// A kernel's part, inlined into each version of the kernel that calls it.
#define INLINE_PART [[gnu::always_inline]] inline

namespace qo {

namespace kernel {

typedef double Double2 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));

// Each lane rounded to float, through the conversions of a whole register: the compiler would
// move a two-float vector through memory on x86 and convert it lane by lane on aarch64, which
// lengthens the equaliser's recursion.
INLINE_PART Double2 toFloatAndBack(Double2 v)
{
#if defined(__SSE2__)
    return _mm_cvtps_pd(_mm_cvtpd_ps(v));
#elif defined(__aarch64__)
    return vcvt_f64_f32(vcvt_f32_f64(v));
#else
    return __builtin_convertvector(__builtin_convertvector(v, Float2), Double2);
#endif
}

// A magnitude as the bits of the float with its sign cleared: for numbers they order as the
// magnitudes do, and a NaN's lie above them all. A maximum of integers vectorises where one of
// floats would not.
INLINE_PART std::uint32_t magnitudeBits(float v) { return std::bit_cast<std::uint32_t>(v) & 0x7fffffffu; }

inline double flushTiny(double state) { return std::fabs(state) < kTinyValue ? 0.0 : state; }

// One delay line with a read-then-write position that wraps from its end to its start.
struct Line {
    float* start;
    float* end;
};

// p moved on n samples (at most the line's length), wrapped once.
inline float* advance(Line line, float* p, int n)
{
    p += n;
    return p >= line.end ? p - (line.end - line.start) : p;
}

} // namespace kernel

} // namespace qo
