// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Which scale the editor opens at: the settings file's EditorScale when it is 1 or 2; otherwise
// (0, absent or anything else) the desktop's text resolution decides, 2 from 144 dots per inch.
#pragma once

#include <cstdint>

namespace qo {

constexpr const char* kEditorScaleSetting = "EditorScale";
constexpr double kDenseScreenDpi = 144.0;
constexpr double kHostFactorOfScale2 = 1.5; // halfway: a host at 1.5 sees a sharper editor, not a tiny one

// `setting` is the settings file's value (0 when absent), `dpi` the desktop's (0 when unknown).
int chooseEditorScale(std::int32_t setting, double dpi);

// The scale for a host's own factor (1.0 for ordinary screens): 2 from 1.5, 1 below; 0, for
// "choose as usual", when the factor is not a positive number.
int scaleOfHostFactor(double factor);

} // namespace qo
