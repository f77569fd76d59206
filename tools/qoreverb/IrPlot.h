#pragma once
// A picture of an impulse response, as PNG, SVG or PDF: the stereo response above (in
// full-scale units or in dB), the energy-decay curve of each octave band and of the whole
// band below, with the reverberation time and the early and late energy of each, and the
// early/late boundary marked on both panels.

#include "ImpulseAnalysis.h"
#include "OutputFile.h"
#include "Renderer.h"

#include <string>

namespace qoreverb {

enum class PlotFormat { Png, Svg, Pdf };
// From the name's extension; a ToolError for any other.
PlotFormat plotFormatFor(const std::string& path);

enum class WaveScale { Linear, Decibel };
// dB when the loudest moment hides the tail: the late part peaks 20 dB or more below it.
WaveScale readableScale(const Stereo& ir, int sampleRate);

struct PlotText {
    std::string title;    // what was measured
    std::string subtitle; // the overrides and notes; may be empty
};

// Draws into out's descriptor; the caller commits it.
void drawIrPlot(OutputFile& out, PlotFormat format, const Stereo& ir, const ImpulseAnalysis& analysis, WaveScale scale,
                const PlotText& text);

} // namespace qoreverb
