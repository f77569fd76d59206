// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The host's threads at once on one instance: the audio thread processes blocks with
// automation while the host's thread sets parameters, picks programs, reads values and text,
// and saves and restores the state. Nothing is torn (the test runs under ThreadSanitizer), the
// sound stays finite, and every state saved meanwhile reads back as a program.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "host/ScopedSettings.h"
#include "program/ProgramRecord.h"
#include "vst3/Vst3Host.h"

using namespace qo;
using namespace qo::test;

namespace {

TEST(Vst3Threads, TheHostsThreadWhileAudioRuns)
{
    ScopedSettings settings;
    Vst3Module module;
    Vst3Instance plugin(module);
    ASSERT_TRUE(plugin.ok());
    ASSERT_EQ(plugin.setup(44100.0, 512), V3_OK);
    std::atomic<bool> audioDone{false};
    std::vector<std::vector<unsigned char>> saved;
    std::thread host([&] {
        std::minstd_rand random(21);
        for (int round = 0; !audioDone.load(); ++round) {
            const auto id = v3_param_id(random() % kRecordValueCount);
            plugin.setNormalized(id, double(random() % 1001) / 1000.0);
            static_cast<void>(plugin.normalized(id));
            static_cast<void>(plugin.text(id, 0.5));
            if (round % 7 == 0)
                plugin.setNormalized(1000, double(random() % 24) / 23.0);
            if (round % 5 == 0)
                saved.push_back(plugin.state());
            if (round % 11 == 0 && !saved.empty())
                plugin.setState(saved[random() % saved.size()]);
        }
    });
    std::minstd_rand random(22);
    std::vector<float> in(512), left(512), right(512);
    bool finite = true;
    for (int block = 0; block < 600; ++block) {
        for (float& x : in)
            x = float(random() % 1000) / 2000.0f - 0.25f;
        ParameterChanges changes, output;
        changes.add(v3_param_id(random() % kRecordValueCount), std::int32_t(random() % 512),
                    double(random() % 1001) / 1000.0);
        plugin.run(in.data(), left.data(), right.data(), 512, &changes, nullptr, &output);
        for (std::size_t i = 0; i < left.size(); ++i)
            finite = finite && std::isfinite(left[i]) && std::isfinite(right[i]);
    }
    audioDone = true;
    host.join();
    EXPECT_TRUE(finite);
    ASSERT_FALSE(saved.empty());
    Vst3Instance fresh(module);
    for (const auto& bytes : saved)
        ASSERT_EQ(fresh.setState(bytes), V3_OK);
}

} // namespace
