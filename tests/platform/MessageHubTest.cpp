// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The in-process message hub: who receives a message, and registration across threads.
#include "platform/MessageHub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Exercises the hub through listeners that log or count what they are sent. The hub is reached
// through static calls and its registrations outlast a single test, so each listener has to be
// disconnected before it dies: Recorder does so in its destructor, Counter leaves it to the test.
class Recorder final : public HubListener {
public:
    ~Recorder() { MessageHub::disconnect(this); }
    std::int32_t onHubMessage(std::int32_t a, std::int32_t code, std::int32_t c, std::int32_t value) override
    {
        received.push_back({a, code, c, value});
        return 0;
    }
    std::vector<std::vector<std::int32_t>> received;
};

TEST(MessageHub, ASendReachesEveryOtherListener)
{
    Recorder a, b, c;
    ASSERT_TRUE(MessageHub::connect(&a));
    ASSERT_TRUE(MessageHub::connect(&b));
    ASSERT_TRUE(MessageHub::connect(&c));
    ASSERT_TRUE(MessageHub::connect(&c)); // twice is once
    // The sender is named so that the hub can pass it over; with a null sender, as further down,
    // no listener is left out.
    MessageHub::send(&a, 0, 1, 0, 7);
    EXPECT_TRUE(a.received.empty());
    using Message = std::vector<std::vector<std::int32_t>>;
    EXPECT_EQ(b.received, (Message{{0, 1, 0, 7}}));
    EXPECT_EQ(c.received, (Message{{0, 1, 0, 7}}));
    MessageHub::disconnect(&b);
    MessageHub::disconnect(&b);
    MessageHub::send(nullptr, 1, 2, 3, 4);
    EXPECT_EQ(a.received, (Message{{1, 2, 3, 4}}));
    EXPECT_EQ(b.received.size(), 1u);
    // One message for each of the two sends, although c was connected twice.
    EXPECT_EQ(c.received.size(), 2u);
}

TEST(MessageHub, ARefusingHubLeavesListenersAlone)
{
    Recorder sender, refused;
    ASSERT_TRUE(MessageHub::connect(&sender));
    // The switch belongs to the hub and not to a listener, so it is turned back before the test
    // goes on.
    MessageHub::setRefusingConnections(true);
    EXPECT_FALSE(MessageHub::connect(&refused));
    MessageHub::setRefusingConnections(false);
    MessageHub::send(&sender, 0, 1, 0, 1);
    EXPECT_TRUE(refused.received.empty());
}

// The count is atomic because sends from several threads may call the same listener at once.
class Counter final : public HubListener {
public:
    std::int32_t onHubMessage(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override
    {
        count.fetch_add(1);
        return 0;
    }
    std::atomic<int> count{0};
};

TEST(MessageHub, ListenersComeAndGoOnManyThreads)
{
    Counter steady;
    ASSERT_TRUE(MessageHub::connect(&steady));
    constexpr int kThreads = 8;
    constexpr int kRounds = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int round = 0; round < kRounds; ++round) {
                auto* passing = new Counter;
                MessageHub::connect(passing);
                // The value is the round number, and steady counts the call whatever it carries: 8
                // threads of 500 rounds make 4000.
                MessageHub::send(passing, 0, 1, 0, round);
                MessageHub::disconnect(passing);
                delete passing; // never called again once disconnected
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Every send reached the listener that stayed, and only it remains registered.
    EXPECT_EQ(steady.count.load(), kThreads * kRounds);
    MessageHub::disconnect(&steady);
    Counter last;
    MessageHub::connect(&last);
    MessageHub::send(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(last.count.load(), 1);
    MessageHub::disconnect(&last);
}

} // namespace
