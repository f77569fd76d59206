// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Truncation toward zero into int32 that is defined for every input: a host can hand the
// plug-in any float, and converting an out-of-range value to an integer is undefined.
#pragma once

#include <cstdint>

namespace qo {

// NaN gives 0; values beyond the int32 range give its nearest end; all others truncate.
constexpr std::int32_t truncateToInt32(double x)
{
    if (!(x == x))
        return 0;
    if (x >= 2147483648.0)
        return INT32_MAX;
    if (x <= -2147483649.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

// An int64 result pulled back into the int32 range.
constexpr std::int32_t saturateToInt32(std::int64_t x)
{
    if (x > INT32_MAX)
        return INT32_MAX;
    if (x < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

} // namespace qo
