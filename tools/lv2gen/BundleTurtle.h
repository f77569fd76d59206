// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The LV2 bundle's description, written from the code's own tables: the ports from the record's
// fields and the port layout, the presets from the factory table.

#include <string>

namespace lv2gen {

// dspBinary and uiBinary are the binaries' file names inside the bundle.
std::string manifestTurtle(const std::string& dspBinary, const std::string& uiBinary);
std::string pluginTurtle();
std::string presetsTurtle();

} // namespace lv2gen
