// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qo_render_digests: one line per render of the effect, "RATE PROGRAM SIGNAL ENGINE DIGEST", for
// every factory program at 44100 and 48000 Hz, from an impulse and from noise, through the
// replacing routine in blocks of 512. The digest is FNV-1a over the bytes of every output sample,
// so two builds (x86-64 natively, aarch64 under qemu) sound the same to the bit exactly when
// their lists are equal.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "effect/ProcessorFamily.h"
#include "effect/ReverbCore.h"
#include "program/FactoryPrograms.h"
#include "support/TestSignals.h"

using namespace qo;

namespace {

constexpr int kRates[] = {44100, 48000};
constexpr std::uint32_t kBlock = 512;
// One second of signal, then the tail rings out for two more.
constexpr int kSignalSeconds = 1;
constexpr int kRenderSeconds = 3;

struct Digest {
    std::uint64_t value = 0xcbf29ce484222325u;

    void add(const float* samples, std::size_t n)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
        for (std::size_t i = 0; i < n * sizeof(float); ++i)
            value = (value ^ bytes[i]) * 0x100000001b3u;
    }
};

std::vector<float> input(bool impulse, int rate)
{
    std::vector<float> x(static_cast<std::size_t>(kRenderSeconds * rate), 0.0f);
    if (impulse) {
        x[0] = 1.0f;
    } else {
        const std::vector<float> n = noise(static_cast<std::size_t>(kSignalSeconds * rate), 1);
        std::copy(n.begin(), n.end(), x.begin());
    }
    return x;
}

// The render's digest, left and right of each block in turn; false when no effect was made.
bool render(const ProgramRecord& program, int rate, const std::vector<float>& x, bool& p6, std::uint64_t& digest)
{
    std::unique_ptr<ReverbCore> effect = ReverbCore::create(MixRule(true));
    if (!effect || !effect->startAt(rate))
        return false;
    effect->loadRecord(kWholeRecord, program);
    p6 = choosesP6Engine();
    Digest d;
    std::vector<float> left(kBlock), right(kBlock);
    for (std::size_t at = 0; at < x.size(); at += kBlock) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(kBlock, x.size() - at));
        effect->processReplace(x.data() + at, left.data(), right.data(), n);
        d.add(left.data(), n);
        d.add(right.data(), n);
    }
    digest = d.value;
    return true;
}

} // namespace

int main()
{
    for (const int rate : kRates) {
        for (const bool impulse : {true, false}) {
            const std::vector<float> x = input(impulse, rate);
            for (const ProgramRecord& program : kFactoryPrograms) {
                bool p6 = false;
                std::uint64_t digest = 0;
                if (!render(program, rate, x, p6, digest)) {
                    std::fprintf(stderr, "qo_render_digests: no effect at %d Hz\n", rate);
                    return 1;
                }
                std::printf("%d %-24s %-7s %-2s %016llx\n", rate, program.name, impulse ? "impulse" : "noise",
                            p6 ? "P6" : "-", static_cast<unsigned long long>(digest));
            }
        }
    }
    return 0;
}
