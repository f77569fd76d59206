// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Compile-time proof that AEffect has the byte layout hosts expect, in the form of the target:
// the 144-byte 32-bit form or the 192-byte 64-bit form. Included by the host layer, and built
// on its own for a 32-bit target by the layout test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/AEffect.h"

namespace qo {

#if UINTPTR_MAX == 0xFFFFFFFFu
// In this form each field before `future` is four bytes wide with four-byte alignment, so each
// offset is the previous one plus 4 and no padding appears. A mismatch stops the build, which
// matters because a host reads the record by offset, without names.
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 4);
static_assert(offsetof(AEffect, process) == 8);
static_assert(offsetof(AEffect, setParameter) == 12);
static_assert(offsetof(AEffect, getParameter) == 16);
static_assert(offsetof(AEffect, numPrograms) == 20);
static_assert(offsetof(AEffect, numParams) == 24);
static_assert(offsetof(AEffect, numInputs) == 28);
static_assert(offsetof(AEffect, numOutputs) == 32);
static_assert(offsetof(AEffect, flags) == 36);
static_assert(offsetof(AEffect, resvd1) == 40);
static_assert(offsetof(AEffect, resvd2) == 44);
static_assert(offsetof(AEffect, initialDelay) == 48);
static_assert(offsetof(AEffect, realQualities) == 52);
static_assert(offsetof(AEffect, offQualities) == 56);
static_assert(offsetof(AEffect, ioRatio) == 60);
static_assert(offsetof(AEffect, object) == 64);
static_assert(offsetof(AEffect, user) == 68);
static_assert(offsetof(AEffect, uniqueID) == 72);
static_assert(offsetof(AEffect, version) == 76);
static_assert(offsetof(AEffect, processReplacing) == 80);
// `future` holds 56 + 4 = 60 bytes here, and 84 + 60 gives the 144 asserted next.
static_assert(offsetof(AEffect, future) == 84);
static_assert(sizeof(AEffect) == 144);
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// Pointers are eight bytes and eight-aligned here, so the four-byte `magic` is followed by four
// bytes of padding and `dispatcher` starts at 8.
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
// The five integers from 40 end at 60; `resvd1` is pointer-sized and must start on a multiple of
// 8, hence 64.
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
// Three integers and a float fill 80 to 96 exactly, so `object` follows without padding.
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
// `future` holds 56 + 8 = 64 bytes here; 128 + 64 = 192 is already a multiple of 8, so no tail
// padding is added.
static_assert(offsetof(AEffect, future) == 128);
static_assert(sizeof(AEffect) == 192);
#else
#error "the plug-in record is defined for 32-bit and 64-bit targets only"
#endif

// The host receives a pointer to this rectangle and reads four adjacent 16-bit values from it, so
// neither their order nor their packing may change.
static_assert(sizeof(ERect) == 8);
static_assert(offsetof(ERect, top) == 0 && offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 &&
              offsetof(ERect, right) == 6);
// Pins the character order of fourCharCode: 'V' (0x56) must land in the top byte and 'P' (0x50) in
// the lowest.
static_assert(kEffectMagic == 0x56737450);

} // namespace qo
