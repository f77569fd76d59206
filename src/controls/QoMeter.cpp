// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/QoMeter.h"

#include "controls/BitmapSet.h"
#include "controls/RasterOps.h"

#include <algorithm>

namespace qo {

// Turns channel levels into bar and marker lengths in pixels, and draws them by copying parts of
// the lit image over the unlit one. setLevels() does the arithmetic under lock_ and asks for a
// repaint; paint() later reads the stored lengths under the same lock. resetPeaks() and
// setPeakMarker() only raise repaintDue_, which the next setLevels() call turns into a repaint.
QoMeter::QoMeter(Window* parent, int id, int x, int y, const Image* unlit, const Image* lit, const Palette* palette)
    : QoGraphics(parent, id), unlit_(unlit), lit_(lit)
{
    palette_ = palette;
    // Must come before the window exists, since paint() divides by channels_.
    resize(2);
    Size size = unlit ? unlit->size() : Size{};
    vertical_ = size.height >= size.width;
    // Created hidden because create() fills in width_ and height_ only once the window is made,
    // and paint() sizes its picture from them.
    create("QoMeter", {x, y, size.width, size.height}, false);
    if (window())
        window()->show(true);
}

QoMeter::~QoMeter() { destroyWindow(); }

// Takes no lock itself: setLevels() already holds lock_, and a std::mutex cannot be locked twice
// by one thread.
void QoMeter::resize(int count)
{
    level_.assign(std::size_t(count), 0.0f);
    bar_.assign(std::size_t(count), 0);
    peak_.assign(std::size_t(count), 0);
    holdCounter_.assign(std::size_t(count), 0);
    channels_ = count;
}

void QoMeter::setLevels(const float* positions, int count)
{
    // No positions, nothing to show; a count of zero would leave channels without thickness.
    if (!positions || count <= 0)
        return;
    bool moved;
    {
        std::lock_guard<std::mutex> guard(lock_);
        moved = repaintDue_ || count != channels_;
        repaintDue_ = false;
        if (count != channels_)
            resize(count);
        const int length = vertical_ ? height_ : width_;
        for (int i = 0; i < channels_; ++i) {
            const std::int32_t bar = bar_[i], peak = peak_[i];
            float p = positions[i];
            // With decay 0.9 a level of 1.0 followed by zeros goes 0.9, 0.81, 0.729. A NaN is
            // stored as it is, but the next position replaces it, since comparing with NaN is
            // false.
            level_[i] = p < level_[i] ? level_[i] * decay_ + p * (1.0f - decay_) : p;
            // Only the drawn length is capped. A level of 2.0 followed by zeros keeps the bar full
            // for six updates before dropping below 1.0.
            float lit = std::min(level_[i], 1.0f);
            // A negative or non-number level lights nothing.
            bar_[i] = lit > 0.0f ? std::int32_t(float(length) * lit) : 0;
            if (bar_[i] >= peak_[i]) {
                peak_[i] = bar_[i];
                holdCounter_[i] = holdTime_;
            } else if (!peakHold_) {
                // A hold time of 16 keeps the marker still for 16 updates; from the 17th it drops
                // by its own thickness each time. If it falls past the bar, the next update lifts
                // it back to the bar.
                if (holdCounter_[i] > 0)
                    --holdCounter_[i];
                else
                    peak_[i] -= peakMarker_;
            }
            moved = moved || bar_[i] != bar || peak_[i] != peak;
        }
    }
    // Done after the lock is released: a repaint run at once on this thread would block on lock_
    // in paint().
    if (moved)
        invalidate(false);
}

void QoMeter::resetPeaks()
{
    std::lock_guard<std::mutex> guard(lock_);
    // The hold counters can stay: the next update finds each bar at or above 0 and reloads them.
    std::fill(peak_.begin(), peak_.end(), 0);
    repaintDue_ = true;
}

void QoMeter::setPeakMarker(std::int32_t pixels)
{
    std::lock_guard<std::mutex> guard(lock_);
    peakMarker_ = pixels;
    repaintDue_ = true;
}

QoMeter::Channel QoMeter::channel(int i) const
{
    std::lock_guard<std::mutex> guard(lock_);
    if (i < 0 || i >= channels_)
        return {};
    return {level_[i], bar_[i], peak_[i], holdCounter_[i]};
}

int QoMeter::channels() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return channels_;
}

void QoMeter::paint(Image& target)
{
    std::lock_guard<std::mutex> guard(lock_);
    Image picture(width_, height_);
    if (unlit_)
        blit(picture, 0, 0, *unlit_);
    if (lit_) {
        // Integer division: 11 pixels shared by 2 channels give 5 each, and the last column stays
        // unlit.
        const int thickness = (vertical_ ? width_ : height_) / channels_;
        for (int i = 0; i < channels_; ++i) {
            const int o = i * thickness;
            if (vertical_) {
                // Source and target places are equal, so the lit image lines up with the unlit
                // one. At height 100 a bar of 30 copies rows 70 to 99.
                blit(picture, o, height_ - bar_[i], thickness, bar_[i], *lit_, o, height_ - bar_[i], RasterOp::Copy);
                if (peakMarker_ > 0)
                    blit(picture, o, height_ - peak_[i], thickness, peakMarker_, *lit_, o, height_ - peak_[i],
                         RasterOp::Copy);
            } else {
                blit(picture, 0, o, bar_[i], thickness, *lit_, 0, o, RasterOp::Copy);
                if (peakMarker_ > 0)
                    blit(picture, peak_[i] - peakMarker_, o, peakMarker_, thickness, *lit_, peak_[i] - peakMarker_, o,
                         RasterOp::Copy);
            }
        }
    }
    blit(target, 0, 0, picture);
}

std::int32_t QoMeter::handleMessage(const Message& m)
{
    switch (m.type) {
    case MessageType::Paint:
        if (m.target)
            paint(*m.target);
        return 0;
    case MessageType::DrawBackground:
        if (m.target)
            drawBitmap(*m.target, unlit_, palette());
        // dispatch() passes this answer on to the window, unlike the one for Paint.
        return 1;
    default: return 0;
    }
}

} // namespace qo
