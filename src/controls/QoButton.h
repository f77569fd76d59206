// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A bitmap button with four looks: a toggle, a momentary push button (optionally repeating), a
// timed push button that reports how long it was held, or an indicator only the program sets.
// It reports a plain number to its parent: the state, 1 for a press report, or a duration.
#pragma once

#include "controls/QoGraphics.h"

namespace qo {

namespace ButtonMode {
constexpr std::int32_t Toggle = 1;
constexpr std::int32_t Momentary = 2;
constexpr std::int32_t Indicator = 4;
constexpr std::int32_t ReportPress = 8;
constexpr std::int32_t Timed = 16;
} // namespace ButtonMode

class QoButton : public QoGraphics {
public:
    // States: 0 off, 1 on, 2 pressed while off, 3 pressed while on.
    QoButton(Window* parent, int id, std::int32_t mode, int x, int y, const Image* onImage, const Image* offImage,
             const Image* pressedImage, const Palette* palette);
    ~QoButton() override;

    void setState(std::int32_t s);
    void setDisabledImage(const Image* image);
    void setEnabled();
    void setAutoRepeat(bool on) { autoRepeat_ = on; }

    std::int32_t state() const { return state_; }
    bool enabled() const { return enabled_; }
    bool repeating() const { return repeating_; }

protected:
    virtual void paint(Image& target);
    std::int32_t handleMessage(const Message& message) override;

private:
    const Image* imageToShow() const;
    bool inside(Point p) const { return p.x >= 0 && p.x <= width_ && p.y >= 0 && p.y <= height_; }
    std::int32_t press(const Message& m);
    std::int32_t release(const Message& m);
    void tick();
    void notify(std::intptr_t number) { sendCommand(number); }

    static constexpr int kTimerId = 100;
    static constexpr unsigned kRepeatInterval = 55;
    static constexpr int kCountdownStart = 20;

    const Image* onImage_;
    const Image* offImage_;
    const Image* pressedImage_;
    const Image* disabledImage_ = nullptr;
    std::int32_t mode_;
    std::int32_t state_ = 0;
    bool enabled_ = true;
    bool pressed_ = false;
    int repeatCountdown_ = 0;
    bool repeating_ = false;
    bool autoRepeat_ = false;
    std::uint32_t pressTime_ = 0;
};

} // namespace qo
