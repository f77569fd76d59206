// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's flush modes, x86's flush-to-zero and denormals-are-zero in MXCSR or aarch64's
// flush-to-zero in FPCR, turned off for a scope: as many hosts leave them, so that a network
// whose state went subnormal would show it.
#pragma once

#if defined(__aarch64__)
#include <cstdint>
#else
#include <xmmintrin.h>
#endif

namespace qo::test {

#if defined(__aarch64__)
// FPCR's flush-to-zero bit, which flushes subnormal inputs and results alike.
inline constexpr std::uint64_t kFlushModes = std::uint64_t{1} << 24;
inline std::uint64_t floatingPointControl() { return __builtin_aarch64_get_fpcr64(); }
inline void setFloatingPointControl(std::uint64_t value) { __builtin_aarch64_set_fpcr64(value); }
#else
// MXCSR's flush-to-zero and denormals-are-zero bits.
inline constexpr unsigned kFlushModes = 0x8000 | 0x0040;
inline unsigned floatingPointControl() { return _mm_getcsr(); }
inline void setFloatingPointControl(unsigned value) { _mm_setcsr(value); }
#endif

// Keeps the flush modes off on this thread for as long as it lives.
class GradualUnderflow {
public:
    GradualUnderflow() : saved(floatingPointControl()) { setFloatingPointControl(saved & ~kFlushModes); }
    ~GradualUnderflow() { setFloatingPointControl(saved); }
    GradualUnderflow(const GradualUnderflow&) = delete;
    GradualUnderflow& operator=(const GradualUnderflow&) = delete;
    static bool active() { return (floatingPointControl() & kFlushModes) == 0; }

private:
    decltype(floatingPointControl()) saved;
};

} // namespace qo::test
