// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The host's 0..1 parameter values and the record's stored integers, both ways.
#pragma once

#include <cstdint>

namespace qo {

// The record integer for host value x at index 0..3 or 5..18, before the effect holds the mix
// (MixRule). Defined for every float: results beyond the int32 range saturate, and a NaN stores 0.
std::int32_t storedFromHost(int index, float x);

// What getParameter(index) answers when the record holds `stored`; 0 for the indices without
// storage, and the constant refresh value for 19.
float hostFromStored(int index, std::int32_t stored);

// The value sent with audioMasterAutomate for an editor change: as hostFromStored, except that
// the pre-delay offset (17) scales by 1/150 as a float.
float automationFromStored(int index, std::int32_t stored);

} // namespace qo
