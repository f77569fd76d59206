// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One zero-filled float buffer obtained from a memory resource and given back to it.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <utility>

namespace qo {

// Owns one block of floats for the engine's delay lines and block buffers. A buffer either holds a
// block with its count and resource, or is empty with all three members zero. Moving hands the
// block over and leaves the source empty, and copying is deleted, so each block is given back
// once. The resource is only borrowed and must outlive the buffer.
class SampleBuffer {
public:
    SampleBuffer() noexcept = default;
    // Throws std::bad_alloc (or what the resource throws) when memory cannot be obtained.
    SampleBuffer(std::size_t count, std::pmr::memory_resource* memory)
        : samples(static_cast<float*>(memory->allocate(count * sizeof(float), alignof(float)))), count(count),
          memory(memory)
    {
        clear();
    }
    SampleBuffer(SampleBuffer&& other) noexcept
        : samples(std::exchange(other.samples, nullptr)), count(std::exchange(other.count, 0)),
          memory(std::exchange(other.memory, nullptr))
    {}
    SampleBuffer& operator=(SampleBuffer&& other) noexcept
    {
        // Without this test a self-move would give the block back and then keep using its pointer.
        if (this != &other) {
            release();
            samples = std::exchange(other.samples, nullptr);
            count = std::exchange(other.count, 0);
            memory = std::exchange(other.memory, nullptr);
        }
        return *this;
    }
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;
    ~SampleBuffer() { release(); }

    float* data() const noexcept { return samples; }
    std::size_t size() const noexcept { return count; }
    float* end() const noexcept { return samples + count; }
    void clear() noexcept
    {
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = 0.0f;
    }

private:
    void release() noexcept
    {
        // Size and alignment must match the allocation, as memory_resource requires. The members
        // are left stale, so callers overwrite them or are being destroyed.
        if (samples != nullptr)
            memory->deallocate(samples, count * sizeof(float), alignof(float));
    }

    float* samples = nullptr;
    std::size_t count = 0;
    std::pmr::memory_resource* memory = nullptr;
};

} // namespace qo
