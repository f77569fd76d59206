#pragma once
// Float samples to integer PCM: each rounded to the nearest step of the target depth,
// optionally with triangular (TPDF) dither of one step peak, so a silent tail holds no DC
// and quiet detail turns into noise instead of distortion. Values beyond full scale clip
// and are counted.

#include <cstddef>
#include <cstdint>

namespace qoreverb {

enum class Dither { None, Triangular };

class IntegerConverter {
public:
    // bits 8..32; the dither sequence is the same on every run.
    IntegerConverter(int bits, Dither dither);

    // Left-justified 32-bit integers, as libsndfile takes them for every depth.
    void convert(const float* in, int* out, std::size_t count);
    std::int64_t clipped() const { return clipped_; }

private:
    double uniform();  // [0, 1)

    double scale_;
    std::int64_t lowest_, highest_;
    int shift_;
    bool dither_;
    std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
    std::int64_t clipped_ = 0;
};

}  // namespace qoreverb
