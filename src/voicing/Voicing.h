// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps that turn a program record into a voiced network. ReverbEngine::updateVoicing runs
// the steps a changed field affects (UpdateVoicing.cpp) on the set it is drafting, then hands the
// whole set to the audio thread. Each step writes only its own part of the set (the parts named in
// VoicedNetwork.h) and reads only the record and the rate.
#pragma once

#include "engine/VoicedNetwork.h"
#include "program/ProgramRecord.h"

namespace qo {

struct Voicing {
    VoicedNetwork& set;
    int sampleRate;
    double omegaScale; // as the engine's: -2pi / sampleRate

    // Levels and late pre-delay.
    void voiceMixGains(const ProgramRecord& record);
    void voiceInputGain(const ProgramRecord& record);
    void voiceOutputGain(const ProgramRecord& record);
    void voiceLevels(const ProgramRecord& record);
    void voiceLatePreDelay(const ProgramRecord& record);

    // Early reflections.
    void voiceEarlyTaps(const ProgramRecord& record);
    void voiceEarlyGains(const ProgramRecord& record);
    void voiceEarlyEq(const ProgramRecord& record);

    // Late reverb.
    void voiceCombDamping(const ProgramRecord& record);
    void voiceDiffusion(const ProgramRecord& record);
    void voiceLateInputLowpass(const ProgramRecord& record);
    void setCombOutputGains();
};

} // namespace qo
