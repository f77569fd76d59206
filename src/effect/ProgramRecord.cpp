/*
 * Copies one sound over another, then puts the destination's mix and both levels back when the
 * code asks for that.
 */
#include "effect/ProgramRecord.h"

namespace qo {

void copyRecord(ProgramRecord& destination, const ProgramRecord& source, int code)
{
    const ProgramRecord kept = destination;
    destination = source;
    if (code == kWholeRecordExceptLevels) {
        destination.mix = kept.mix;
        destination.inputLevel = kept.inputLevel;
        destination.outputLevel = kept.outputLevel;
    }
}

} // namespace qo
