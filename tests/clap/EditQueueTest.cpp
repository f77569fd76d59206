// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The ring that carries the editor's edits to the thread that tells the host: order kept across
// the ring's wrap, edits beyond its room told as the field's latest value, and one writer and
// one reader on two threads ending on every field's latest value.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "clap/EditQueue.h"

using namespace qo;

namespace {

std::vector<FieldEdit> takeAll(EditQueue& queue, double current = -1.0)
{
    std::vector<FieldEdit> taken;
    queue.take([&](const FieldEdit& e) { taken.push_back(e); }, [&](int) { return current; });
    return taken;
}

TEST(EditQueue, KeepsOrderAcrossTheWrapAndTheLatestValueOfWhatOverflowed)
{
    EditQueue queue;
    EXPECT_TRUE(takeAll(queue).empty());
    for (int round = 0; round < 3; ++round) { // the counters pass the ring's end
        for (int i = 0; i < 200; ++i)
            queue.put({i % kRecordValueCount, double(i)});
        const std::vector<FieldEdit> taken = takeAll(queue);
        ASSERT_EQ(taken.size(), 200u);
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(taken[std::size_t(i)].field, i % kRecordValueCount);
            EXPECT_EQ(taken[std::size_t(i)].value, double(i));
        }
    }
    // Past the ring's room, fields 3 and 5 go on being edited: each is told once more, after the
    // ring, with the value it has when taken.
    for (std::uint32_t i = 0; i < EditQueue::kCapacity; ++i)
        queue.put({0, double(i)});
    for (int i = 0; i < 10; ++i) {
        queue.put({3, 1.0});
        queue.put({5, 2.0});
    }
    const std::vector<FieldEdit> taken = takeAll(queue, 42.0);
    ASSERT_EQ(taken.size(), EditQueue::kCapacity + 2);
    EXPECT_EQ(taken[EditQueue::kCapacity - 1].value, double(EditQueue::kCapacity - 1));
    EXPECT_EQ(taken[EditQueue::kCapacity].field, 3);
    EXPECT_EQ(taken[EditQueue::kCapacity].value, 42.0);
    EXPECT_EQ(taken[EditQueue::kCapacity + 1].field, 5);
    EXPECT_TRUE(takeAll(queue).empty());
}

// The writer stores each field's value before it puts the edit, as the editor's link stores a
// field before the door hears of it; the reader ends on every field's latest value.
TEST(EditQueue, AWriterAndAReaderOnTwoThreadsLoseNothing)
{
    EditQueue queue;
    constexpr int kEdits = kRecordValueCount * 10000;
    std::atomic<double> stored[kRecordValueCount] = {};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kEdits; ++i) {
            stored[i % kRecordValueCount].store(double(i));
            queue.put({i % kRecordValueCount, double(i)});
        }
        done = true;
    });
    std::vector<double> told(kRecordValueCount, -1.0);
    int taken = 0;
    auto tell = [&](const FieldEdit& e) {
        told[std::size_t(e.field)] = e.value;
        ++taken;
    };
    auto current = [&](int field) { return stored[field].load(); };
    while (!done)
        queue.take(tell, current);
    writer.join();
    queue.take(tell, current);
    EXPECT_GT(taken, 0);
    for (int field = 0; field < kRecordValueCount; ++field)
        EXPECT_EQ(told[std::size_t(field)], double(kEdits - kRecordValueCount + field)) << field;
}

} // namespace
