// Where a tail ends by itself: the first frame through which the output has stayed below
// -96 dBFS for 100 ms, whatever the pieces it is rendered in.

#include "TailEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qoreverb {
namespace {

constexpr int kRate = 44100;
constexpr std::size_t kQuiet = 4410; // 100 ms

// Frames counted until the stretch completes, fed in pieces of `piece` frames; 0 when it never does.
std::size_t endOf(const std::vector<float>& stereo, std::size_t piece)
{
    TailEnd tail(kRate);
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t start = 0; start < frames; start += piece) {
        const std::size_t n = std::min(piece, frames - start);
        if (std::optional<std::size_t> end = tail.follow(stereo.data() + 2 * start, n))
            return start + *end;
    }
    return 0;
}

std::vector<float> level(std::size_t frames, double dbfs)
{
    return std::vector<float>(2 * frames, float(std::pow(10.0, dbfs / 20)));
}

std::vector<float> operator+(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TailEnd, EndsThroughTheFrameThatCompletesOneHundredQuietMilliseconds)
{
    struct Case {
        const char* what;
        std::vector<float> stereo;
        std::size_t end; // 0: never
    };
    const Case cases[] = {
        {"loud, then quiet", level(1000, -20) + level(10000, -100), 1000 + kQuiet},
        {"quiet from the start", level(10000, -100), kQuiet},
        {"a blip starts the stretch again", level(3000, -100) + level(1, -60) + level(10000, -100), 3001 + kQuiet},
        {"just under the floor", level(100, 0) + level(10000, -96.1), 100 + kQuiet},
        {"just over the floor", level(100, 0) + level(10000, -95.9), 0},
        {"one frame short", level(100, 0) + level(kQuiet - 1, -100), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t piece : {std::size_t(1), std::size_t(100), std::size_t(4096), c.stereo.size()})
            EXPECT_EQ(endOf(c.stereo, piece), c.end) << piece << " frames a piece";
    }
}

TEST(TailEnd, OneLoudChannelKeepsItGoing)
{
    std::vector<float> stereo = level(10000, -100);
    for (std::size_t i = 0; i < 5000; ++i)
        stereo[2 * i + 1] = 0.5f;
    EXPECT_EQ(endOf(stereo, 512), 5000 + kQuiet);
}

} // namespace
} // namespace qoreverb
