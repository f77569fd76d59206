// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The production engine against the reference with voicings set by hand from seeded draws:
// gains that are not powers of two, taps anywhere in the history, arbitrary stable filters. The
// factory programs' voicings leave some products exact (their comb output gains are all ±1),
// where a slip in precision would not show.
#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EnginePair.h"
#include "voicing/PeakingEq.h"

using namespace qo;
using namespace qo::test;

namespace {

using A = EngineTestAccess;

// Uniform draws in [lo, hi) from a fixed-seed linear congruential generator.
struct Draws {
    std::uint64_t state;

    double operator()(double lo, double hi)
    {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return lo + (hi - lo) * static_cast<double>(state >> 11) * 0x1.0p-53;
    }
    float gain(double lo, double hi) { return static_cast<float>((*this)(lo, hi)); }
    float signedGain(double lo, double hi) { return (*this)(0.0, 1.0) < 0.5 ? -gain(lo, hi) : gain(lo, hi); }
};

// Every gain, tap delay and coefficient of the engine's voicing drawn from seed, then published.
void voiceFromDraws(ReverbEngine& e, int sampleRate, std::uint64_t seed)
{
    Draws draw{seed};
    A::setGains(e,
                {draw.gain(0.2, 0.9), draw.gain(0.3, 1.0), draw.gain(0.4, 1.3), draw.gain(0.4, 1.3),
                 draw.gain(0.1, 0.8), draw.gain(0.1, 0.8)});
    const int oldest = A::historyLength(e) - kMaxBlock;
    auto tap = [&] { return static_cast<int>(draw(0.0, oldest + 1.0)); };
    auto pole = [&] { return draw(0.02, 0.98); };
    const auto omegaPerHz = static_cast<float>(2.0 * std::numbers::pi / sampleRate);
    auto section = [&](double num[3], double den[2]) {
        designPeakingEq(num, den, static_cast<float>(draw(50.0, 0.45 * sampleRate)), static_cast<int>(draw(0.0, 17.0)),
                        static_cast<int>(draw(-120.0, 120.0)), omegaPerHz);
    };

    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < kEarlyTapsPerSide; ++k) {
            A::earlyTap(e, side, k) = tap();
            A::earlyTapGain(e, side, k) = draw.signedGain(0.05, 0.7);
        }
        for (int g = 0; g < 3; ++g) {
            const double a = pole();
            A::earlyLowpass(e, side, g) = {1.0 - a, a};
        }
        double numA[3], denA[2], numB[3], denB[2];
        section(numA, denA);
        section(numB, denB);
        A::earlyEq(e, side) = {numA[0], numA[1], numA[2], denA[0], denA[1],
                               numB[0], numB[1], numB[2], denB[0], denB[1]};
    }

    A::draft(e).lateTapDelay = tap();
    const double lateA = pole();
    A::lateInputLowpass(e) = {draw(0.3, 1.0) * (1.0 - lateA), lateA};
    for (int i = 0; i < 2; ++i)
        A::diffuserGain(e, i) = draw(0.05, 0.95);

    // A loop gain below 1 shared among the direct path and the two branches, whose gains at
    // their peak (DC, the poles being positive) add to at most the loop gain.
    for (int i = 0; i < kCombCount; ++i) {
        const double loop = draw(0.5, 0.97);
        const double wA = draw(0.1, 1.0), wB = draw(0.1, 1.0), w9 = draw(0.1, 1.0);
        const double scale = loop / (wA + wB + w9);
        const double a = pole(), b = pole();
        const double sign = draw(0.0, 1.0) < 0.5 ? -1.0 : 1.0;
        A::combDamping(e, i) = {scale * wA * (1.0 - a), a, scale * wB * (1.0 - b), b, sign * scale * w9};
        A::combGainL(e, i) = draw.signedGain(0.1, 0.6);
        A::combGainR(e, i) = draw.signedGain(0.1, 0.6);
    }
    A::publish(e);
}

struct Case {
    bool variant;
    int rate;
    int inputs, outputs;
    std::vector<int> blocks; // call sizes, used in turn
    std::uint64_t seed;
};

std::string describe(const Case& c)
{
    std::ostringstream s;
    s << (c.variant ? "ReverbEngineP6" : "ReverbEngine") << " at " << c.rate << " Hz, " << c.inputs << " -> "
      << c.outputs << ", blocks of";
    for (int b : c.blocks)
        s << ' ' << b;
    s << ", seed " << c.seed;
    return s.str();
}

// 0.6 s, longer than the history, so every tap reads signal: noise, then clicks into the tails.
// Every third call adds; every call and the meters at the end are compared.
TEST(HandVoicedEquivalence, DrawnVoicingsBothClassesRoutinesAndOutputs)
{
    const Case cases[] = {
        {false, 44100, 1, 2, {1}, 1},
        {true, 48000, 1, 2, {32}, 2},
        {false, 48000, 2, 2, {17, 2048, 1, 333}, 3},
        {true, 44100, 1, 1, {2048}, 4},
        {false, 96000, 1, 1, {7, 32, 5000}, 5},
        {true, 22050, 2, 2, {1, 31, 2048, 255}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        EnginePair pair(c.variant, c.rate, c.inputs, c.outputs);
        ASSERT_TRUE(pair.engine && pair.reference);
        voiceFromDraws(*pair.engine, c.rate, c.seed);
        ReferenceVoicing::copy(*pair.engine, *pair.reference);
        Source source(c.inputs);
        const int frames = static_cast<int>(c.rate * 0.6);
        std::size_t calls = 0;
        for (int done = 0; done < frames; ++calls) {
            const int n = std::min(c.blocks[calls % c.blocks.size()], frames - done);
            const bool add = calls % 3 == 2;
            if (!pair.call(source.next(n, c.inputs, done >= frames / 2), n, add)) {
                ADD_FAILURE() << "outputs part at frame " << done << (add ? " (adding)" : " (replacing)");
                break;
            }
            done += n;
        }
        EXPECT_TRUE(pair.samePeaks());
    }
}

} // namespace
