// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's edits on their way to the host: the main thread puts each edited field and its
// new value, the thread that next processes or flushes takes them, in order. One writer and one
// reader, a fixed ring, no lock and no allocation. An edit that finds the ring full (a host that
// neither processes nor flushes) is kept as a field flag and taken after the ring with the value
// the field has by then, so the host always ends on each field's latest value.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "program/ProgramRecord.h"

namespace qo {

struct FieldEdit {
    int field;
    double value; // in the field's units
};

class EditQueue {
public:
    static constexpr std::uint32_t kCapacity = 256;

    // The writer's side.
    void put(FieldEdit edit)
    {
        const std::uint32_t tail = written.load(std::memory_order_relaxed);
        if (tail - taken.load(std::memory_order_acquire) == kCapacity) {
            overflowed.fetch_or(1u << edit.field, std::memory_order_release);
            return;
        }
        ring[tail % kCapacity] = edit;
        written.store(tail + 1, std::memory_order_release);
    }

    // The reader's side: `tell(edit)` for each edit in order; for a field that overflowed,
    // `current(field)` gives the value.
    template <class Tell, class Current> void take(Tell tell, Current current)
    {
        // The flags first: every edit the ring took before a flagged one is then in sight, and
        // is told before the flagged field's value, which is newer.
        const std::uint32_t lost = overflowed.exchange(0, std::memory_order_acquire);
        const std::uint32_t tail = written.load(std::memory_order_acquire);
        for (std::uint32_t head = taken.load(std::memory_order_relaxed); head != tail; ++head) {
            tell(ring[head % kCapacity]);
            taken.store(head + 1, std::memory_order_release);
        }
        for (int field = 0; field < kRecordValueCount; ++field) {
            if ((lost & (1u << field)) != 0)
                tell(FieldEdit{field, current(field)});
        }
    }

private:
    static_assert(kRecordValueCount <= 32, "the overflow flags are one word");

    std::array<FieldEdit, kCapacity> ring{};
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> taken{0};
    std::atomic<std::uint32_t> overflowed{0};
};

} // namespace qo
