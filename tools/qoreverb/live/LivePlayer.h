// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plug-in played live: the audio thread runs it cycle by cycle, and the main thread follows
// the server's sample rate and buffer size. The cycle allocates nothing, takes no lock and makes
// no system call; when the server announces a new rate or a larger buffer, cycles play silence
// until the main thread has given the plug-in the new figures (suspend, rate, block size,
// resume) behind the gate, so the plug-in never runs at figures it was not told.

#include "PluginGate.h"
#include "PluginHost.h"

#include <atomic>
#include <vector>

namespace qoreverb {

class LivePlayer {
public:
    explicit LivePlayer(PluginHost& plugin);

    // Main thread: starts the plug-in at the figures last announced; cycles stay silent until
    // play(), so a host can make its connections first.
    void start();
    void play() noexcept { gate_.open(); }
    // Main thread, now and then: follows figures announced since.
    void follow();
    int sampleRate() const { return rate_; }
    int blockSize() const { return block_; }

    // Any thread, as the server announces them.
    void announceRate(int rate) noexcept { wantedRate_ = rate; }
    void announceBlock(int frames) noexcept { wantedBlock_ = frames; }

    // The audio thread: one input, two outputs (written in full).
    void runCycle(const float* input, float* left, float* right, int frames) noexcept;

private:
    void configure(int rate, int block);

    PluginHost& plugin_;
    const bool replacing_;

    // Written by the main thread while the gate is closed, read by the cycle inside it.
    int rate_ = 0, block_ = 0;
    std::vector<float*> pluginInputs_, pluginOutputs_;
    std::vector<std::vector<float>> spareOutputs_; // a plug-in's outputs past the first two

    PluginGate gate_;
    std::atomic<int> wantedRate_{0}, wantedBlock_{0};
};

} // namespace qoreverb
