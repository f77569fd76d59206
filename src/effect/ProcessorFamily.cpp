// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/ProcessorFamily.h"

#include "effect/SharedSettings.h"
#include "platform/SettingsFile.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace qo {

namespace {

// What an x86 processor without the identification instruction counts as.
constexpr int kFallbackFamily = 5;

// What every other architecture's processor counts as: one of the newer family, so that a
// program sounds there to the bit as it does on every x86-64 processor, all of which are newer.
constexpr int kOtherArchitectureFamily = 6;

} // namespace

int processorFamily()
{
#if defined(__i386__) || defined(__x86_64__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Answers 0 when the instruction or the leaf is missing (it probes the flags bit on 32-bit).
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
        return kFallbackFamily;
    return static_cast<int>((eax >> 8) & 0xF);
#else
    return kOtherArchitectureFamily;
#endif
}

bool choosesP6Engine() { return prefersP6Engine(processorFamily(), readSetting(kCpuSwitchSetting, 0)); }

} // namespace qo
