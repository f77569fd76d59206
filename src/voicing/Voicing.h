// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The voicing: a program record into a voiced network. partsVoicedBy says which parts of the set
// a changed field affects, voiceParts computes them. Each step writes only its own part of the
// set (the parts named in VoicedNetwork.h) and reads only the record and the rate.
#pragma once

#include <cstdint>

#include "program/ProgramRecord.h"
#include "voicing/VoicedNetwork.h"

namespace qo {

// The parts a parameter index (or whole-record code) recomputes; 0 for an index that names
// nothing the voicing computes.
std::uint32_t partsVoicedBy(int index);

// The given parts of set, computed from record at sampleRate; the rest of set stays as it is.
void voiceParts(VoicedNetwork& set, std::uint32_t parts, const ProgramRecord& record, int sampleRate);

// The steps, one for each part.
struct Voicing {
    VoicedNetwork& set;
    int sampleRate;

    double omegaScale() const { return omegaScaleAt(sampleRate); }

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
    // The same for every record.
    void voiceCombOutputGains(const ProgramRecord& record);
};

} // namespace qo
