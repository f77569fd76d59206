// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Room-acoustic figures of a stereo impulse response: per octave band (125 Hz to 8 kHz)
// and broadband, the energy-decay curve by Schroeder's backward integration, the
// reverberation time from its T20 and T30 fits, and the early and late energy.

#include <cstddef>
#include <vector>

namespace qoreverb {

inline constexpr double kOctaveCentres[] = {125, 250, 500, 1000, 2000, 4000, 8000};
inline constexpr double kEarlyLateSplit = 0.080; // seconds: the usual clarity boundary

struct BandDecay {
    double centreHz = 0;            // 0 for the broadband figures
    double t20 = 0, t30 = 0;        // seconds; NaN when the decay does not reach -25 / -35 dB
    double earlyDb = 0, lateDb = 0; // energy before and after kEarlyLateSplit, dB re unit energy
    std::vector<double> edcDb;      // energy-decay curve, one value per sample, 0 dB at t = 0
};

struct ImpulseAnalysis {
    int sampleRate = 0;
    std::vector<BandDecay> bands; // the octave bands below Nyquist, then broadband
};

// 6th-order Butterworth octave band-pass, three biquad sections.
struct Biquad {
    double b0, b1, b2, a1, a2;
};
std::vector<Biquad> octaveBandPass(double centreHz, double sampleRate);
std::vector<double> filterSignal(const std::vector<Biquad>& sections, const float* x, std::size_t n);

// Backward-integrated energy, in dB relative to the total.
std::vector<double> schroederDb(const std::vector<double>& energy);
// Reverberation time from the least-squares line through the curve between fromDb and toDb;
// NaN when the curve does not reach toDb, crosses the range in under 10 ms, or ends too soon
// after it for the cut-off at its end to leave the fit alone.
double decayTime(const std::vector<double>& edcDb, double sampleRate, double fromDb, double toDb);

ImpulseAnalysis analyseImpulse(const float* left, const float* right, std::size_t frames, int sampleRate);

} // namespace qoreverb
