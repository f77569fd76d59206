// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Program records and names that several threads read and write at once (a host's parameter
// thread, its audio thread, the editor's): every value and every byte of a name is read and
// written atomically, so no reader sees a torn value and no thread ever waits. A copy of a whole
// record is taken field by field; writers racing each other may leave a mixture of their
// records, each value whole.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "program/ProgramRecord.h"

namespace qo {

inline std::int32_t sharedValue(const ProgramRecord& shared, int field)
{
    return std::atomic_ref<std::int32_t>(recordValue(const_cast<ProgramRecord&>(shared), field))
        .load(std::memory_order_relaxed);
}

inline void setSharedValue(ProgramRecord& shared, int field, std::int32_t value)
{
    std::atomic_ref<std::int32_t>(recordValue(shared, field)).store(value, std::memory_order_relaxed);
}

// size bytes of a shared text, byte by byte.
inline void readSharedText(char* destination, const char* shared, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        destination[i] = std::atomic_ref<char>(const_cast<char&>(shared[i])).load(std::memory_order_relaxed);
}

inline void writeSharedText(char* shared, const char* source, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        std::atomic_ref<char>(shared[i]).store(source[i], std::memory_order_relaxed);
}

// A copy of the record as it is now; its name always ends within the buffer.
inline ProgramRecord readSharedRecord(const ProgramRecord& shared)
{
    ProgramRecord copy;
    for (int field = 0; field < kRecordValueCount; ++field)
        recordValue(copy, field) = sharedValue(shared, field);
    readSharedText(copy.name, shared.name, kRecordNameSize);
    copy.name[kRecordNameSize - 1] = '\0';
    return copy;
}

inline void writeSharedRecord(ProgramRecord& shared, const ProgramRecord& value)
{
    for (int field = 0; field < kRecordValueCount; ++field)
        setSharedValue(shared, field, recordValue(value, field));
    writeSharedText(shared.name, value.name, kRecordNameSize);
}

} // namespace qo
