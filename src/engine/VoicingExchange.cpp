// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/VoicingExchange.h"

namespace qo {

void VoicingExchange::lockWriter() noexcept
{
    // Acquire pairs with the release in unlockWriter, so the previous holder's edits to the draft
    // are visible here.
    while (writing.exchange(true, std::memory_order_acquire))
        std::this_thread::yield();
}

void VoicingExchange::publishDeferred() noexcept
{
    if (writing.exchange(true, std::memory_order_acquire))
        return;
    // Taken only once the writer side is held: parts an earlier writer superseded are already
    // cleared, so its newer values stay in the draft.
    const std::uint32_t parts = deferredParts.exchange(0);
    if (parts != 0) {
        copyParts(work, deferred, parts);
        publish();
    }
    unlockWriter();
}

} // namespace qo
