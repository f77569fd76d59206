// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The shape of every object the door hands a VST3 host: each interface is a pointer to its
// table of functions, and the host passes that pointer back as `self`. A slot holds the table
// and the object behind it, so a function finds its object without offset arithmetic. Every
// function body runs through `guarded`: no exception reaches the host. The host's own objects the
// door keeps are held through holdReference.
#pragma once

#include <travesty/base.h>

#include <atomic>
#include <cstdint>

namespace qo::vst3 {

template <class Owner> struct ComSlot {
    const void* table;
    Owner* owner;
};

template <class Owner> Owner& ownerOf(void* self) { return *static_cast<ComSlot<Owner>*>(self)->owner; }

template <class Result, class Body> Result guarded(Result failure, Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// A reference count that starts at one, for the creator's reference.
class RefCount {
public:
    std::uint32_t add() { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The count left; the caller deletes the object at 0.
    std::uint32_t drop() { return count.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<std::uint32_t> count{1};
};

// Answers `slot` for a match, with a reference taken, or no interface.
template <class Owner> v3_result answerInterface(bool matches, ComSlot<Owner>& slot, void** object)
{
    if (!matches)
        return V3_NO_INTERFACE;
    slot.owner->ref();
    *object = &slot;
    return V3_OK;
}

// Makes `held` hold the host's object `next` in place of the one it held: a reference is taken on
// the new and the old one's let go (either may be null).
template <class Interface> void holdReference(Interface**& held, Interface** next)
{
    if (next != nullptr)
        v3_cpp_obj_ref(next);
    if (held != nullptr)
        v3_cpp_obj_unref(held);
    held = next;
}

// The three calls every interface begins with, forwarded to the owner's queryInterface, ref and
// unref.
template <class Owner> constexpr v3_funknown unknownOf()
{
    return {
        [](void* self, const v3_tuid iid, void** object) -> v3_result {
            if (object == nullptr)
                return V3_INVALID_ARG;
            *object = nullptr;
            return guarded<v3_result>(V3_NO_INTERFACE,
                                      [&] { return ownerOf<Owner>(self).queryInterface(iid, object); });
        },
        [](void* self) -> std::uint32_t { return ownerOf<Owner>(self).ref(); },
        [](void* self) -> std::uint32_t { return ownerOf<Owner>(self).unref(); },
    };
}

} // namespace qo::vst3
