// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Hands complete voiced networks from the voicing's threads to the audio thread without the audio
// thread waiting: a triple buffer. The writer edits its draft, publish() copies it whole into the
// slot it owns and swaps that slot with the shared one; the reader, at the start of a call, swaps
// the shared slot with its own when a newer set waits there. Each side only ever touches the slot
// it owns, so a reader never sees a set half written.
//
// Any number of threads may write, one at a time: a writer holds the writer side around its edits
// and its publish(). The reader's thread voices too (hosts set parameters on their audio thread),
// but never waits its turn: it computes into a deferred set of its own, marked by part, which
// joins the draft when the writer side is free, at once or at the start of the reader's next call.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "voicing/VoicedNetwork.h"

namespace qo {

class VoicingExchange {
public:
    // For writers on any thread but the reader's. Holders hold the writer side for one voicing
    // only, so waiting spins with a yield.
    void lockWriter() noexcept;
    void unlockWriter() noexcept { writing.store(false, std::memory_order_release); }
    // Parts a writer is about to compute replace those the reader deferred: the reader asked for
    // its parts before this writer reads its record, so this writer's are the later ones.
    void supersedeDeferred(std::uint32_t parts) noexcept { deferredParts.fetch_and(~parts); }

    // The writer's working set: every update edits it, so fields a step leaves alone keep their
    // values from earlier updates.
    VoicedNetwork& draft() noexcept { return work; }
    void publish() noexcept
    {
        slots[back] = work;
        back = shared.exchange(back | kNewer, std::memory_order_acq_rel) & kSlotMask;
    }

    // True on the thread of the reader's latest call.
    bool onReaderThread() const noexcept
    {
        return reader.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    // For the reader's own voicing: the set to compute the given parts into. The parts are marked
    // before they are computed, so a writer that supersedes them reads its record after the
    // reader's caller has written its change.
    VoicedNetwork& deferredDraft(std::uint32_t parts) noexcept
    {
        deferredParts.fetch_or(parts);
        return deferred;
    }
    bool hasDeferred() const noexcept { return deferredParts.load(std::memory_order_relaxed) != 0; }
    // The reader's side: the deferred parts into the draft and published, unless another writer
    // holds the writer side; the reader never waits for it.
    void publishDeferred() noexcept;

    // compute(set) computes the given parts into the set they belong in, which is then published
    // on whichever side the calling thread voices: the reader's thread defers to the writer side
    // rather than wait for it, any other thread waits its turn.
    template <class Compute> void edit(std::uint32_t parts, Compute compute) noexcept
    {
        if (onReaderThread()) {
            compute(deferredDraft(parts));
            publishDeferred();
        } else {
            lockWriter();
            supersedeDeferred(parts);
            compute(draft());
            publish();
            unlockWriter();
        }
    }

    // The reader's side, first in each call: notes its thread and publishes what it deferred.
    void startReading() noexcept
    {
        reader.store(std::this_thread::get_id(), std::memory_order_relaxed);
        if (hasDeferred()) [[unlikely]]
            publishDeferred();
    }
    // Then: true when it took a newer set, which current() then holds.
    bool takeNewest() noexcept
    {
        if ((shared.load(std::memory_order_relaxed) & kNewer) == 0)
            return false;
        front = shared.exchange(front, std::memory_order_acq_rel) & kSlotMask;
        return true;
    }
    const VoicedNetwork& current() const noexcept { return slots[front]; }

private:
    static constexpr std::uint32_t kSlotMask = 3;
    static constexpr std::uint32_t kNewer = 4;

    VoicedNetwork slots[3]{};
    VoicedNetwork work{};
    std::uint32_t back = 0;
    std::uint32_t front = 1;
    std::atomic<std::uint32_t> shared{2};
    std::atomic<bool> writing{false};
    // Only the reader's thread writes the deferred set; other writers only clear parts' bits.
    VoicedNetwork deferred{};
    std::atomic<std::uint32_t> deferredParts{0};
    std::atomic<std::thread::id> reader{};
};

} // namespace qo
