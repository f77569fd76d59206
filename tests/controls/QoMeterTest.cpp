// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlFixture.h"

#include "controls/QoMeter.h"

#include <cmath>

using namespace qo;
using namespace qo::test;

namespace {

// The meter receives the addresses of these images, so they are fixture members and outlive it.
// Their plain, different colours let one pixel tell lit from unlit.
struct Meter : ControlFixture {
    Image unlit = solid(121, 18, 0x101010);
    Image lit = solid(121, 18, 0x30FF30);
    std::unique_ptr<QoMeter> make()
    {
        auto m = std::make_unique<QoMeter>(root.get(), 101, 41, 38, &unlit, &lit, nullptr);
        m->setPeakMarker(2);
        m->setDecay(0.95f);
        m->setHoldTime(32);
        return m;
    }
    void update(QoMeter& m, float a, float b)
    {
        float p[2] = {a, b};
        m.setLevels(p, 2);
    }
};

} // namespace

TEST_F(Meter, BarsRiseAtOnceAndFallWithTheDecay)
{
    auto m = make();
    EXPECT_FALSE(m->vertical());
    update(*m, 1.0f, 0.5f);
    EXPECT_EQ(m->channel(0).bar, 121);
    // 0.5 * 121 = 60.5, cut to 60.
    EXPECT_EQ(m->channel(1).bar, 60);
    int updates = 0;
    while (m->channel(0).level >= 0.5f) {
        update(*m, 0.0f, 0.0f);
        ++updates;
    }
    // 0.95 to the 13th power is about 0.513 and to the 14th about 0.488, so the fourteenth update
    // is the first below 0.5.
    EXPECT_EQ(updates, 14);
    update(*m, 3.0f, 0.0f); // above 1: the whole bar, the level kept as given
    EXPECT_EQ(m->channel(0).bar, 121);
    EXPECT_FLOAT_EQ(m->channel(0).level, 3.0f);
    update(*m, -1.0f, NAN); // nothing lit, and no undefined conversion
    EXPECT_GE(m->channel(1).bar, 0);
}

TEST_F(Meter, PeaksHoldThenFallByTheMarker)
{
    auto m = make();
    update(*m, 1.0f, 1.0f);
    // The hold of 32 updates is used up here with the peak unmoved; each later update lowers it by
    // the marker size, 121 to 119 to 117.
    for (int i = 0; i < 32; ++i)
        update(*m, 0.0f, 0.0f);
    EXPECT_EQ(m->channel(0).peak, 121);
    update(*m, 0.0f, 0.0f);
    EXPECT_EQ(m->channel(0).peak, 119);
    update(*m, 0.0f, 0.0f);
    EXPECT_EQ(m->channel(0).peak, 117);

    m->setPeakMarker(0);
    for (int i = 0; i < 50; ++i)
        update(*m, 0.0f, 0.0f);
    EXPECT_EQ(m->channel(0).peak, 117); // falls by 0

    m->resetPeaks();
    EXPECT_EQ(m->channel(0).peak, 0);
    // After the reset the next update raises the peak to the bar again, 0.25 * 121 = 30, and
    // restarts the hold at 32.
    update(*m, 0.25f, 0.0f);
    EXPECT_EQ(m->channel(0).peak, m->channel(0).bar);
    EXPECT_EQ(m->channel(0).holdCounter, 32);

    m->setPeakMarker(2);
    m->setPeakHold(true);
    update(*m, 0.9f, 0.0f);
    for (int i = 0; i < 100; ++i)
        update(*m, 0.0f, 0.0f);
    // 0.9 * 121 = 108.9 gives 108, and 100 updates are well past the hold of 32, so peak hold is
    // what keeps it there.
    EXPECT_EQ(m->channel(0).peak, 108);
}

TEST_F(Meter, AnotherChannelCountStartsEveryChannelEmpty)
{
    auto m = make();
    update(*m, 1.0f, 1.0f);
    float three[3] = {0.0f, 0.0f, 0.0f};
    m->setLevels(three, 3);
    EXPECT_EQ(m->channels(), 3);
    // With the old state kept, the peak would still be held at 121 after one update.
    EXPECT_EQ(m->channel(0).peak, 0);
    m->setLevels(three, 0); // ignored
    EXPECT_EQ(m->channels(), 3);
}

TEST_F(Meter, PaintLightsTheBarAndThePeakMarker)
{
    auto m = make();
    update(*m, 0.5f, 1.0f);
    for (int i = 0; i < 40; ++i)
        update(*m, 0.2f, 1.0f); // channel 0: bar falls to 24, peak released after its hold
    auto c = m->channel(0);
    // The peak starts at 60, holds for 32 updates and falls 8 times by 2 to 44. With the bar at 24
    // this leaves a dark gap, and the marker covers columns 42 and 43.
    ASSERT_LT(c.bar + 4, c.peak);
    Image& px = paint(m->window());
    EXPECT_EQ(px.pixel(c.bar - 1, 4), 0x30FF30u);
    EXPECT_EQ(px.pixel(c.bar + 1, 4), 0x101010u);
    EXPECT_EQ(px.pixel(c.peak - 1, 4), 0x30FF30u); // the marker ends at the peak
    EXPECT_EQ(px.pixel(c.peak - 3, 4), 0x101010u);
    EXPECT_EQ(px.pixel(c.peak, 4), 0x101010u);
    EXPECT_EQ(px.pixel(120, 13), 0x30FF30u); // channel 1, the lower strip, full
    EXPECT_EQ(HeadlessWindowSystem::of(*m->window()).invalidations().back(), false);
}

TEST_F(Meter, EraseDrawsTheUnlitMeterAndPressesReachTheParent)
{
    auto m = make();
    auto& w = HeadlessWindowSystem::of(*m->window());
    w.pixels().fill(0xFFFFFF);
    EXPECT_EQ(hl.deliver(w, Message::paint(MessageType::DrawBackground, w.pixels())), 1);
    EXPECT_EQ(w.pixels().pixel(50, 9), 0x101010u);
    send(m->window(), MessageType::RightDown, {5, 5}, MouseFlag::Right);
    EXPECT_EQ(notifyCodes().back(), NotifyCode::RightClick);
    EXPECT_EQ(notifications().back().id, 101);
}

// An update repaints only when a bar or a marker moved: a meter at rest asks for no drawing,
// while a reset peak or a new marker size is shown at the next update, as every change is.
TEST_F(Meter, RepaintsOnlyWhenWhatItShowsMoves)
{
    auto m = make();
    auto& w = HeadlessWindowSystem::of(*m->window());
    auto repaintsAfter = [&](float a, float b) {
        w.clearInvalidations();
        update(*m, a, b);
        return w.invalidations().size();
    };
    EXPECT_EQ(repaintsAfter(0.5f, 0.5f), 1u);
    EXPECT_EQ(repaintsAfter(0.5f, 0.5f), 0u); // the same bars, the peaks held
    int repaints = 0;
    for (int i = 0; m->channel(0).bar > 0 || m->channel(0).peak > 0; ++i) { // falling
        ASSERT_LT(i, 1000);
        const auto before = m->channel(0);
        const std::size_t n = repaintsAfter(0.0f, 0.0f);
        const auto after = m->channel(0);
        ASSERT_EQ(n, after.bar != before.bar || after.peak != before.peak ? 1u : 0u) << "update " << i;
        repaints += int(n);
    }
    EXPECT_GT(repaints, 10);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(repaintsAfter(0.0f, 0.0f), 0u) << "at rest, update " << i;

    EXPECT_EQ(repaintsAfter(0.75f, 0.0f), 1u);
    m->setPeakHold(true);
    for (int i = 0; i < 200 && m->channel(0).bar > 0; ++i)
        update(*m, 0.0f, 0.0f);
    EXPECT_EQ(repaintsAfter(0.0f, 0.0f), 0u); // the held marker alone stays put
    m->resetPeaks();
    EXPECT_EQ(repaintsAfter(0.0f, 0.0f), 1u);
    EXPECT_EQ(repaintsAfter(0.0f, 0.0f), 0u);
    m->setPeakMarker(3);
    EXPECT_EQ(repaintsAfter(0.0f, 0.0f), 1u);
}
