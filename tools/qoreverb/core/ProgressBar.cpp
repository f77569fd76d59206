// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace qoreverb {

namespace {

constexpr double kShowAfterSeconds = 0.5; // long enough to judge the pace
constexpr double kShowWhenLongerThan = 2.0;
constexpr int kBarWidth = 40;

} // namespace

ProgressBar::ProgressBar(std::string label)
    : label_(std::move(label)), terminal_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now())
{}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(double fraction)
{
    // Written as a negation so that NaN is refused along with zero; both divisions below need a
    // positive fraction.
    if (!terminal_ || !(fraction > 0))
        return;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (!shown_) {
        // elapsed / fraction estimates the whole run: 0.6 s at 0.5 gives 1.2 s and stays hidden,
        // at 0.1 it gives 6 s and shows.
        if (elapsed < kShowAfterSeconds || elapsed / fraction < kShowWhenLongerThan)
            return;
        shown_ = true;
    }
    int percent = int(fraction * 100);
    // Rounded to the nearest second: 3 s at 0.25 leaves 3 * 0.75 / 0.25 = 9.
    int secondsLeft = int(elapsed * (1 - fraction) / fraction + 0.5);
    if (percent == lastPercent_ && secondsLeft == lastSecondsLeft_)
        return;
    lastPercent_ = percent;
    lastSecondsLeft_ = secondsLeft;
    int filled = int(fraction * kBarWidth);
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%  %d:%02d left ", label_.c_str(), filled,
                 "########################################", kBarWidth - filled, "", percent, secondsLeft / 60,
                 secondsLeft % 60);
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    if (!shown_)
        return;
    // The bar line is the label plus 60 characters with a one-digit minute; 64 blanks leave room
    // for longer times.
    std::fprintf(stderr, "\r%*s\r", int(label_.size()) + kBarWidth + 24, "");
    std::fflush(stderr);
    // Makes the destructor's call harmless after an explicit finish().
    shown_ = false;
}

} // namespace qoreverb
