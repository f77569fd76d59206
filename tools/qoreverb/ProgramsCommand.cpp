#include "Commands.h"

#include "CommandLine.h"
#include "RecordFields.h"
#include "ToolError.h"
#include "effect/FactoryPrograms.h"
#include "voicing/VoicingTables.h"

#include <algorithm>
#include <cstdio>

namespace qoreverb {

namespace {

constexpr const char* kHelp =
    "usage: qoreverb programs\n"
    "Lists Qo Reverb's 24 factory programs with their numbers (for --program N), names\n"
    "and main figures: decay time, room shape and size, colours, diffusion, levels.\n";

const char* nameAt(const char* const* names, std::size_t count, int i) {
    return names[std::size_t(std::clamp(i, 0, int(count) - 1))];
}

}  // namespace

int runPrograms(const Arguments& args) {
    ParsedArgs parsed = parseArgs(args, {}, "programs");
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!parsed.positional.empty()) throw ToolError("programs takes no arguments");
    std::printf("%3s  %-18s %7s  %-7s %-10s %7s %6s %5s %6s %7s %7s\n", "#", "name", "decay", "shape", "size",
                "treble", "bass", "diff", "early", "reverb", "predly");
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        const ProgramRecord& r = kFactoryPrograms[std::size_t(i)];
        std::printf("%3d  %-18s %5.1f s  %-7s %-10s %7d %6d %+5d %+4d dB %+4d dB %+4d ms\n", i + 1, r.name,
                    r.decayTime / 10.0, nameAt(kRoomShapeNames, std::size(kRoomShapeNames), r.roomShape),
                    nameAt(kRoomSizeNames, kRoomSizeCount, r.roomSize), r.trebleColor, r.bassColor,
                    r.diffusion, r.earlyLevel, r.reverbLevel, r.preDelayOffset);
    }
    return 0;
}

}  // namespace qoreverb
