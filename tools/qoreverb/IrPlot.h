#pragma once
// A PNG of an impulse response: the stereo waveform above, the energy-decay curve of each
// octave band and of the whole band below, each labelled with its reverberation time.

#include "ImpulseAnalysis.h"
#include "OutputFile.h"
#include "Renderer.h"

#include <string>

namespace qoreverb {

// Draws into out's temporary file; the caller commits it.
void drawIrPlot(OutputFile& out, const Stereo& ir, const ImpulseAnalysis& analysis,
                const std::string& title);

}  // namespace qoreverb
