// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the read-outs and display lines say for a value, and every text each of them can show:
// the editor sizes each one's text once, for the widest it will ever hold.
#pragma once

#include "editor/EditRange.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qo {

// ms: the pre-delay read-out shows the room's pre-delay and the offset together, held to this,
// and its buttons and typed entry edit the offset within it.
constexpr EditRange kShownPreDelay = {0, 100};

std::string levelText(std::int32_t level);                     // "-12dB"
std::string mixText(std::int32_t mix);                         // "25%"
std::string preDelayText(int milliseconds);                    // "15"
std::string decayText(std::int32_t tenths);                    // "Decay Time: 2.5 secs"
std::string sizeText(std::int32_t roomSize);                   // "Room Size: SMALL"
std::string programText(const char* number, const char* name); // "01: Default"
std::string programNumber(int factoryIndex);                   // "01".."24", held to the programs
constexpr const char* kEditedNumber = "**";                    // a record no factory program sounds as

std::vector<std::string> levelTexts();
std::vector<std::string> mixTexts();
std::vector<std::string> preDelayTexts();
std::vector<std::string> decayTexts();
std::vector<std::string> sizeTexts();
// Each factory program under its number and as edited ("**"); a name of the host's own that is
// wider still is fitted alone.
std::vector<std::string> programTexts();

} // namespace qo
