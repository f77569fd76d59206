// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A multi-channel bar meter from an unlit and a fully lit image: bars rise at once and fall
// with a first-order decay; a peak marker follows, holds, then falls. Levels may be delivered
// from any thread; updates, peak resets and painting exclude each other through the meter's
// own lock. An update repaints only when a bar or a marker moved (or a peak reset or a new
// marker size waits to be shown), so a meter at rest costs no drawing.
#pragma once

#include "controls/QoGraphics.h"

#include <mutex>
#include <vector>

namespace qo {

class QoMeter : public QoGraphics {
public:
    QoMeter(Window* parent, int id, int x, int y, const Image* unlit, const Image* lit, const Palette* palette);
    ~QoMeter() override;

    // One 0..1 position per channel; another count than before starts every channel empty.
    void setLevels(const float* positions, int count);
    void resetPeaks();
    void setPeakHold(bool on) { peakHold_ = on; }
    void setDecay(float decay) { decay_ = decay; }
    void setHoldTime(std::int32_t updates) { holdTime_ = updates; }
    void setPeakMarker(std::int32_t pixels);

    struct Channel {
        float level;
        std::int32_t bar;
        std::int32_t peak;
        std::int32_t holdCounter;
    };
    Channel channel(int i) const;
    int channels() const;
    bool vertical() const { return vertical_; }

protected:
    std::int32_t handleMessage(const Message& message) override;

private:
    void paint(Image& target);
    void resize(int count);

    const Image* unlit_;
    const Image* lit_;
    mutable std::mutex lock_;
    std::vector<float> level_;
    std::vector<std::int32_t> bar_;
    std::vector<std::int32_t> peak_;
    std::vector<std::int32_t> holdCounter_;
    int channels_ = 0;
    float decay_ = 0.9f;
    std::int32_t peakMarker_ = 0;
    std::int32_t holdTime_ = 16;
    bool peakHold_ = false;
    bool repaintDue_ = false; // shown at the next update, as every change always was
    bool vertical_;
};

} // namespace qo
