// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's filter records: the states its kernels carry from one sub-block to the next. The
// coefficients they run with are the adopted voiced set's.
#pragma once

namespace qo {

struct OnePoleState {
    double y1; // previous output
};

// Two second-order sections, A then B.
struct BiquadPairState {
    double x1A, x2A, y1A, y2A;
    double x1B, x2B, y1B, y2B;
};

// The two branches of a comb line's feedback filter: their previous outputs.
struct CombDampingState {
    double low, high;
};

} // namespace qo
