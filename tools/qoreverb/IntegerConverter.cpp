#include "IntegerConverter.h"

#include <cmath>

namespace qoreverb {

IntegerConverter::IntegerConverter(int bits, Dither dither)
    : scale_(std::ldexp(1.0, bits - 1)),
      lowest_(-(std::int64_t(1) << (bits - 1))),
      highest_((std::int64_t(1) << (bits - 1)) - 1),
      shift_(32 - bits),
      dither_(dither == Dither::Triangular) {}

double IntegerConverter::uniform() {
    // xorshift64: fast, and good enough for noise one step deep.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return double(state_ >> 11) * 0x1p-53;
}

void IntegerConverter::convert(const float* in, int* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        double v = double(in[i]) * scale_;
        // The sum of two uniform steps: triangular over (-1, 1) steps, mean 0.
        if (dither_) v += uniform() - uniform();
        std::int64_t q = std::llrint(v);
        if (in[i] > 1.0f || in[i] < -1.0f) ++clipped_;
        q = q < lowest_ ? lowest_ : q > highest_ ? highest_ : q;
        out[i] = int(std::uint32_t(q) << shift_);
    }
}

}  // namespace qoreverb
