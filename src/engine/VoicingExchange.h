// Hands complete voiced networks from the voicing's thread to the audio thread without a lock: a
// triple buffer. The writer edits its draft, publish() copies it whole into the slot it owns and
// swaps that slot with the shared one; the reader, at the start of a call, swaps the shared slot
// with its own when a newer set waits there. Each side only ever touches the slot it owns, so a
// reader never sees a set half written. One writer and one reader at a time.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/VoicedNetwork.h"

namespace qo {

class VoicingExchange {
public:
    // The writer's working set: every update edits it, so fields a step leaves alone keep their
    // values from earlier updates.
    VoicedNetwork& draft() noexcept { return work; }
    const VoicedNetwork& draft() const noexcept { return work; }
    void publish() noexcept
    {
        slots[back] = work;
        back = shared.exchange(back | kNewer, std::memory_order_acq_rel) & kSlotMask;
    }

    // The reader's side: true when it took a newer set, which current() then holds.
    bool takeNewest() noexcept
    {
        if ((shared.load(std::memory_order_relaxed) & kNewer) == 0)
            return false;
        front = shared.exchange(front, std::memory_order_acq_rel) & kSlotMask;
        return true;
    }
    VoicedNetwork& current() noexcept { return slots[front]; }
    const VoicedNetwork& current() const noexcept { return slots[front]; }

private:
    static constexpr std::uint32_t kSlotMask = 3;
    static constexpr std::uint32_t kNewer = 4;

    VoicedNetwork slots[3]{};
    VoicedNetwork work{};
    std::uint32_t back = 0;
    std::uint32_t front = 1;
    std::atomic<std::uint32_t> shared{2};
};

} // namespace qo
