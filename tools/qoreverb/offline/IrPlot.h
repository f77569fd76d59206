// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of an impulse response, as PNG, SVG or PDF: the left and the right response above,
// each in a panel of its own (in full-scale units or in dB), the energy-decay curve of each
// octave band and of the whole band below, with the reverberation time and the early and
// late energy of each, and the early/late boundary marked on every panel.

#include "ImpulseAnalysis.h"
#include "OutputFile.h"
#include "PlotRange.h"
#include "Renderer.h"

#include <string>

namespace qoreverb {

enum class PlotFormat { Png, Svg, Pdf };
// From the name's extension; a ToolError for any other.
PlotFormat plotFormatFor(const std::string& path);

struct PlotText {
    std::string title;    // what was measured
    std::string subtitle; // the overrides and notes; may be empty
};

// What is drawn of the response: its scale, and the seconds from its start the time axes span.
struct PlotView {
    WaveScale scale;
    double seconds;
};

// Draws into out's descriptor; the caller commits it.
void drawIrPlot(OutputFile& out, PlotFormat format, const Stereo& ir, const ImpulseAnalysis& analysis,
                const PlotView& view, const PlotText& text);

} // namespace qoreverb
