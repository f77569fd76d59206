// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "OfflineCommands.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "DrumPattern.h"
#include "OutputFile.h"
#include "SoundFile.h"
#include "ToolError.h"

#include <cstdio>

namespace qoreverb {

namespace {

// Writes the synthesised drum pattern to a sound file: runDrums parses the options, opens the
// output and passes drumPattern's result to writeSound.
constexpr const char* kDetails = "Writes a dry test signal: two bars of kick, snare and hi-hat at 120 bpm, mono,\n"
                                 "16-bit WAV (default 44100 Hz).\n"
                                 "  --force, -f   replace an existing OUT\n";

} // namespace

int runDrums(const Arguments& args)
{
    ParsedArgs parsed = parseArgs(args, {{"--sr", true}, kForceOption}, "drums");
    if (parsed.help)
        return printHelp("drums", kDetails);
    if (parsed.positional.size() != 1)
        throw ToolError("drums needs OUT.wav (see 'qoreverb drums --help')");
    // Parsed before the output is opened, so a rate that is malformed or out of range fails
    // without touching OUT.
    int rate = parseInt(parsed.value("--sr", "44100"), "--sr", kLowestRate, kHighestRate);
    // Without --force the second argument is false, and an existing OUT is not to be replaced.
    OutputFile out(parsed.positional[0], parsed.has("--force"));
    writeSound(out, drumPattern(rate));
    std::printf("%s: drum pattern, %d Hz\n", parsed.positional[0].c_str(), rate);
    return 0;
}

} // namespace qoreverb
