// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's version as every door reports it: the project's, which the build gives the
// program library (src/program/CMakeLists.txt).
#pragma once

namespace qo {

inline constexpr const char* kVersionString = QO_VERSION;
inline constexpr int kVersionMajor = QO_VERSION_MAJOR;
inline constexpr int kVersionMinor = QO_VERSION_MINOR;

} // namespace qo
