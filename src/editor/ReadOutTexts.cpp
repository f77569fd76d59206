// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ReadOutTexts.h"

#include "program/FactoryPrograms.h"
#include "voicing/VoicingTables.h"

#include <algorithm>
#include <cstdio>

namespace qo {

namespace {

// Formats what the read-outs show, and lists for each kind the texts its range can produce. The
// list functions run the same formatters that serve single values, so a changed format reaches the
// lists too. Everything passes through one fixed buffer, which cuts text after 255 characters.
template <class... Args> std::string formatted(const char* format, Args... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Both ends count: kShownPreDelay, 0 to 100, gives 101 texts. A maximum below the minimum gives
// none.
template <class Text> std::vector<std::string> textsOf(EditRange range, Text text)
{
    std::vector<std::string> texts;
    for (std::int32_t v = range.minimum; v <= range.maximum; ++v)
        texts.push_back(text(v));
    return texts;
}

} // namespace

std::string levelText(std::int32_t level) { return formatted("%ddB", int(level)); }

std::string mixText(std::int32_t mix) { return formatted("%d%%", int(mix)); }

std::string preDelayText(int milliseconds) { return formatted("%d", milliseconds); }

// Stored in tenths: 25 reads 2.5. The width of 2 never pads, as even 0.5 takes three characters.
std::string decayText(std::int32_t tenths) { return formatted("Decay Time: %2.1f secs", double(float(tenths) * 0.1f)); }

std::string sizeText(std::int32_t roomSize)
{
    // The clamp keeps the table index in bounds, so -1 shows the first name.
    return formatted("Room Size: %s", kRoomSizeNames[std::clamp(roomSize, 0, kRoomSizeCount - 1)]);
}

std::string programText(const char* number, const char* name) { return formatted("%s: %s", number, name); }

std::string programNumber(int factoryIndex)
{
    // Clamped before the 1 is added: 0 and -1 both give "01", 8 gives "09".
    return formatted("%.2d", std::clamp(factoryIndex, 0, kFactoryProgramCount - 1) + 1);
}

// The input's and the output's, over one range.
std::vector<std::string> levelTexts() { return textsOf(editRange(kInputLevelParameter), levelText); }

std::vector<std::string> mixTexts() { return textsOf(editRange(kMixParameter), mixText); }

std::vector<std::string> preDelayTexts() { return textsOf(kShownPreDelay, preDelayText); }

std::vector<std::string> decayTexts() { return textsOf(editRange(kDecayTimeParameter), decayText); }

std::vector<std::string> sizeTexts() { return textsOf({0, kRoomSizeCount - 1}, sizeText); }

std::vector<std::string> programTexts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        const char* name = kFactoryPrograms[std::size_t(i)].name;
        texts.push_back(programText(programNumber(i).c_str(), name));
        // Listed beside the numbered form because asterisks and digits may differ in width.
        texts.push_back(programText(kEditedNumber, name));
    }
    return texts;
}

} // namespace qo
