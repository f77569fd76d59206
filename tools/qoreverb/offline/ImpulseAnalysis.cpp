// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImpulseAnalysis.h"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace qoreverb {

namespace {

using Complex = std::complex<double>;
constexpr int kButterworthOrder = 3; // of the low-pass prototype; the band-pass doubles it
constexpr double kNoFit = std::numeric_limits<double>::quiet_NaN();
// A fit range the curve crosses faster than this is a filter's step, not a room's decay
// (a band that holds only a dry impulse drops 40 dB within a few samples).
constexpr double kShortestFitSeconds = 0.010;
// The backward integral of a response cut off at its end falls ever faster towards the cut.
// A fit is trusted only when the response goes on for this much more decay after the fit's
// end (at the fitted rate), where the bend is below half a dB.
constexpr double kMarginAfterFitDb = 10;

// One section with the conjugate pole pair of p and zeros at z = 1 and z = -1,
// scaled to unit gain at the digital centre frequency.
Biquad sectionFromPole(Complex pole, double w0)
{
    Biquad s{1, 0, -1, -2 * pole.real(), std::norm(pole)};
    Complex z = std::polar(1.0, w0);
    Complex zi = 1.0 / z;
    Complex h = (s.b0 + s.b1 * zi + s.b2 * zi * zi) / (1.0 + s.a1 * zi + s.a2 * zi * zi);
    double g = 1 / std::abs(h);
    s.b0 *= g;
    s.b2 *= g;
    return s;
}

double energyDb(const std::vector<double>& energy, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += energy[i];
    return 10 * std::log10(std::max(sum, 1e-300));
}

BandDecay measureBand(double centreHz, const std::vector<double>& energy, int sampleRate)
{
    BandDecay band;
    band.centreHz = centreHz;
    band.edcDb = schroederDb(energy);
    band.t20 = decayTime(band.edcDb, sampleRate, -5, -25);
    band.t30 = decayTime(band.edcDb, sampleRate, -5, -35);
    std::size_t split = std::min(energy.size(), std::size_t(std::lround(kEarlyLateSplit * sampleRate)));
    band.earlyDb = energyDb(energy, 0, split);
    band.lateDb = energyDb(energy, split, energy.size());
    return band;
}

} // namespace

std::vector<Biquad> octaveBandPass(double centreHz, double sampleRate)
{
    // Band edges pre-warped for the bilinear transform, then the low-pass to band-pass
    // transform s -> (s^2 + w0^2) / (B s) of the Butterworth prototype's poles.
    double fs2 = 2 * sampleRate;
    auto warp = [&](double f) { return fs2 * std::tan(std::numbers::pi * f / sampleRate); };
    double lo = warp(centreHz / std::numbers::sqrt2), hi = warp(centreHz * std::numbers::sqrt2);
    double w0sq = lo * hi, bw = hi - lo;
    double wDigital = 2 * std::atan(std::sqrt(w0sq) / fs2);
    std::vector<Biquad> sections;
    for (int k = 0; k < kButterworthOrder; ++k) {
        Complex p = std::polar(1.0, std::numbers::pi * (2 * k + kButterworthOrder + 1) / (2 * kButterworthOrder));
        if (p.imag() < -1e-12)
            continue; // its conjugate gives the same sections
        Complex root = std::sqrt(p * p * bw * bw - 4 * w0sq);
        Complex sA = (p * bw + root) / 2.0, sB = (p * bw - root) / 2.0;
        for (Complex s : {sA, sB}) {
            if (s.imag() < 0)
                s = std::conj(s);
            sections.push_back(sectionFromPole((fs2 + s) / (fs2 - s), wDigital));
            if (std::abs(p.imag()) < 1e-12)
                break; // a real prototype pole gives one pair
        }
    }
    return sections;
}

std::vector<double> filterSignal(const std::vector<Biquad>& sections, const float* x, std::size_t n)
{
    std::vector<double> y(x, x + n);
    for (const Biquad& s : sections) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : y) {
            double out = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

std::vector<double> schroederDb(const std::vector<double>& energy)
{
    std::vector<double> edc(energy.size());
    double sum = 0;
    for (std::size_t i = energy.size(); i-- > 0;) {
        sum += energy[i];
        edc[i] = sum;
    }
    double total = edc.empty() ? 0 : edc[0];
    for (double& v : edc)
        v = total > 0 && v > 0 ? 10 * std::log10(v / total) : -std::numeric_limits<double>::infinity();
    return edc;
}

double decayTime(const std::vector<double>& edcDb, double sampleRate, double fromDb, double toDb)
{
    std::size_t first = 0;
    while (first < edcDb.size() && edcDb[first] > fromDb)
        ++first;
    std::size_t last = first;
    while (last < edcDb.size() && edcDb[last] >= toDb)
        ++last;
    if (last >= edcDb.size() || last - first < 2 || double(last - first) < kShortestFitSeconds * sampleRate)
        return kNoFit;
    double n = double(last - first), st = 0, sy = 0, stt = 0, sty = 0;
    for (std::size_t i = first; i < last; ++i) {
        double t = double(i) / sampleRate, y = edcDb[i];
        st += t;
        sy += y;
        stt += t * t;
        sty += t * y;
    }
    double slope = (n * sty - st * sy) / (n * stt - st * st); // dB per second
    if (!(slope < 0))
        return kNoFit;
    const double remaining = double(edcDb.size() - last) / sampleRate;
    return remaining * -slope >= kMarginAfterFitDb ? -60 / slope : kNoFit;
}

ImpulseAnalysis analyseImpulse(const float* left, const float* right, std::size_t frames, int sampleRate)
{
    ImpulseAnalysis result;
    result.sampleRate = sampleRate;
    auto energyOf = [&](const std::vector<double>& l, const std::vector<double>& r) {
        std::vector<double> e(frames);
        for (std::size_t i = 0; i < frames; ++i)
            e[i] = l[i] * l[i] + r[i] * r[i];
        return e;
    };
    for (double fc : kOctaveCentres) {
        if (fc * std::numbers::sqrt2 >= 0.5 * sampleRate)
            break; // the band's top edge must lie below Nyquist
        auto sections = octaveBandPass(fc, sampleRate);
        result.bands.push_back(measureBand(
            fc, energyOf(filterSignal(sections, left, frames), filterSignal(sections, right, frames)), sampleRate));
    }
    std::vector<double> l(left, left + frames), r(right, right + frames);
    result.bands.push_back(measureBand(0, energyOf(l, r), sampleRate));
    return result;
}

} // namespace qoreverb
