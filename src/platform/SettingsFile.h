// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Process-wide settings in a small text file, one `Name=value` line each (decimal int32).
//
// The file is $QOREVERB_SETTINGS when that is set, else $XDG_CONFIG_HOME/QoReverb/settings,
// else ~/.config/QoReverb/settings. Reading never fails: a missing file, a missing name or a
// line that does not parse gives the caller's default. Writing replaces the named line (or adds
// it), keeps every other line, and swaps the new file in atomically; it answers false when the
// file could not be written, which callers treat as silent.
#pragma once

#include <cstdint>
#include <string>

std::string settingsFilePath();
std::int32_t readSetting(const char* name, std::int32_t defaultValue);
bool writeSetting(const char* name, std::int32_t value);
