// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// How an effect keeps the dry/wet mix. A host that takes the accumulating routine adds the
// reverb to its own dry signal, so there the mix is held at 100 whatever is written; where the
// host takes the replacing routine the plug-in writes dry and wet itself, and the mix is a
// field like the others, held to 0..100. Every road that writes the mix goes through here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "program/RecordFieldInfo.h"

namespace qo {

class MixRule {
public:
    explicit constexpr MixRule(bool replacingHost) : replacing(replacingHost) {}

    // True where the mix is a real control: the editor's MIX slider then moves.
    constexpr bool live() const { return replacing; }
    // What is stored when `mix` is written.
    constexpr std::int32_t held(std::int32_t mix) const
    {
        return replacing ? std::clamp(mix, kMinMix, kMaxMix) : kMaxMix;
    }

private:
    static constexpr std::int32_t kMinMix = kRecordFieldInfo[fieldOf(&ProgramRecord::mix)].minimum;
    static constexpr std::int32_t kMaxMix = kRecordFieldInfo[fieldOf(&ProgramRecord::mix)].maximum;
    bool replacing;
};

} // namespace qo
