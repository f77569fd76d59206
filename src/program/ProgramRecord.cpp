// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/ProgramRecord.h"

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
