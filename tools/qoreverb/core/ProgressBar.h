// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line progress bar on standard error with the time left, drawn only when standard
// error is a terminal and only once the work looks like taking more than about two seconds.

#include <chrono>
#include <string>

namespace qoreverb {

class ProgressBar {
public:
    explicit ProgressBar(std::string label);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(double fraction); // 0..1
    void finish();

private:
    std::string label_;
    bool terminal_;
    bool shown_ = false;
    int lastPercent_ = -1;
    int lastSecondsLeft_ = -1;
    std::chrono::steady_clock::time_point start_;
};

} // namespace qoreverb
