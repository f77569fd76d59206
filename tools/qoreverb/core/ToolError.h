// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tool's one error type: a problem the user can fix, reported as one line on
// standard error with exit code 2.

#include <stdexcept>
#include <string>

namespace qoreverb {

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace qoreverb
