// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a voiced network: for each, the step that computes it and the fields it holds.
#include <algorithm>
#include <iterator>
#include <type_traits>

#include "voicing/Voicing.h"

namespace qo {

namespace {

template <class T> void assign(T& to, const T& from)
{
    if constexpr (std::is_array_v<T>) {
        std::copy(std::begin(from), std::end(from), std::begin(to));
    } else {
        to = from;
    }
}

template <auto... fields> void copyFields(VoicedNetwork& to, const VoicedNetwork& from)
{
    (assign(to.*fields, from.*fields), ...);
}

// Fields of both early sides.
template <auto... fields> void copySideFields(VoicedNetwork& to, const VoicedNetwork& from)
{
    for (int side = 0; side < 2; ++side)
        (assign(to.early[side].*fields, from.early[side].*fields), ...);
}

struct VoicedPart {
    std::uint32_t bit;
    void (Voicing::*voice)(const ProgramRecord&);
    void (*copy)(VoicedNetwork& to, const VoicedNetwork& from);
};

using V = VoicedNetwork;
using S = EarlySideVoicing;

constexpr VoicedPart kParts[] = {
    {kMixGainsPart, &Voicing::voiceMixGains, copyFields<&V::dryGain, &V::wetGain>},
    {kInputGainPart, &Voicing::voiceInputGain, copyFields<&V::inputGain>},
    {kOutputGainPart, &Voicing::voiceOutputGain, copyFields<&V::outputGain>},
    {kCombDampingPart, &Voicing::voiceCombDamping, copyFields<&V::combDamping>},
    {kDiffusionPart, &Voicing::voiceDiffusion, copyFields<&V::diffuserGain>},
    {kLevelsPart, &Voicing::voiceLevels, copyFields<&V::lateGain, &V::earlyGain>},
    {kLatePreDelayPart, &Voicing::voiceLatePreDelay, copyFields<&V::lateTapDelay>},
    {kEarlyTapsPart, &Voicing::voiceEarlyTaps, copySideFields<&S::tapDelay>},
    {kLateInputLowpassPart, &Voicing::voiceLateInputLowpass, copyFields<&V::lateInputLowpass>},
    {kEarlyGainsPart, &Voicing::voiceEarlyGains, copySideFields<&S::tapGain, &S::lowpass>},
    {kEarlyEqPart, &Voicing::voiceEarlyEq, copySideFields<&S::eq>},
    {kCombOutputGainsPart, &Voicing::voiceCombOutputGains, copyFields<&V::combGainL, &V::combGainR>},
};

} // namespace

void copyParts(VoicedNetwork& to, const VoicedNetwork& from, std::uint32_t parts) noexcept
{
    for (const VoicedPart& part : kParts) {
        if ((parts & part.bit) != 0)
            part.copy(to, from);
    }
}

// Each step writes its own part and reads only the record and the rate, so the order of the steps
// changes no value, and parts computed by several requests give what the requests one by one give.
void voiceParts(VoicedNetwork& set, std::uint32_t parts, const ProgramRecord& record, int sampleRate)
{
    Voicing voicing{set, sampleRate};
    for (const VoicedPart& part : kParts) {
        if ((parts & part.bit) != 0)
            (voicing.*part.voice)(record);
    }
}

} // namespace qo
