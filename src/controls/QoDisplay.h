// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A line of text over a background image that doubles as a stepping input: holding a mouse
// button on it sends steps that speed up; the other button switches to the large step. In the
// click/double-click mode (negative click mode) it tells a click from a double-click by
// waiting one double-click time.
#pragma once

#include "controls/ControlEvents.h"
#include "controls/Font.h"
#include "controls/QoGraphics.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qo {

class QoDisplay : public QoGraphics {
public:
    QoDisplay(Window* parent, int id, int x, int y, const Image* background, Colour textColour, int fontHeight,
              const Palette* palette);
    ~QoDisplay() override;

    void setText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const std::string& text() const { return text_; }
    void setFormat(std::uint32_t flags) { format_ = flags; }
    void setClickMode(std::int32_t mode) { clickMode_ = mode; }
    void setNotifyMask(std::int32_t mask) { notifyMask_ = mask; }
    // Text is placed across `room` (in the window; a frame the background draws stays clear) and
    // made to fit it, by default the whole window.
    void setTextRoom(Rect room) { textRoom_ = room; }
    // The text's size as a fraction of the font's: the same for every value the display shows.
    void setTextScale(double scale);
    // The largest such fraction at which each of `texts` fits the room.
    double textScaleFitting(const std::vector<std::string>& texts) const;
    // The fill colour when there is no background image.
    void setBackgroundColour(Colour c) { backgroundColour_ = c; }

    bool active() const { return active_; }

protected:
    // One step for the parent: QoDisplay sends the modifiers as the command's number.
    virtual void notify(std::int32_t step, std::int32_t modifiers, std::int32_t code);

    void onCreate() override;
    std::int32_t handleMessage(const Message& message) override;

private:
    void paint(Image& target);
    Rect room() const { return textRoom_.value_or(Rect{0, 0, width_, height_}); }
    Rect textBox() const { return {room().x, 0, room().width, height_}; } // the format places text in it
    void press(const Message& m);
    void release(bool right);
    void tick();
    void stop();
    void sendClick();
    std::int32_t step() const { return otherButton_ ? largeStep_ : smallStep_; }

    static constexpr int kTimerId = 100;
    static constexpr int kCountdownStart = 20;

    const Image* background_;
    Colour textColour_;
    Colour backgroundColour_ = rgb(0, 0, 0);
    std::unique_ptr<Font> font_;
    int fontHeight_;
    std::uint32_t format_ = 0x125;
    std::optional<Rect> textRoom_;
    double textScale_ = 1.0;
    std::string text_;
    std::uint32_t pressFlags_ = 0;
    int countdown_ = kCountdownStart;
    bool active_ = false;
    std::int32_t clickMode_;
    unsigned interval_;
    int releases_ = 0;
    bool repeatStarted_ = false;
    bool otherButton_ = false;
    std::int32_t smallStep_ = 1;
    std::int32_t largeStep_ = 10;
    std::int32_t notifyMask_ = 0x28;
};

// The same display, whose notification carries a StepEvent {step, modifiers, code}.
class QoStepDisplay : public QoDisplay {
public:
    using QoDisplay::QoDisplay;

protected:
    void notify(std::int32_t step, std::int32_t modifiers, std::int32_t code) override;
};

} // namespace qo
