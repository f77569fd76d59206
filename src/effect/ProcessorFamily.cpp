#include "effect/ProcessorFamily.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace qo {

namespace {

// What a processor without the identification instruction counts as.
constexpr int kFallbackFamily = 5;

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
    return kFallbackFamily;
#endif
}

} // namespace qo
