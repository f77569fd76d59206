// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlFixture.h"

#include "controls/QoSlider.h"

#include <cmath>

using namespace qo;
using namespace qo::test;

namespace {

// Tests a slider that is moved by dragging its knob, by Ctrl for fine steps, by keys, or by
// holding a press on the track, which pages under a timer. The horizontal slider has 143 - 23 =
// 120 pixels of travel and the vertical one 55 - 23 = 32, and most expected positions follow from
// these two numbers. The images belong to the fixture and are passed by address, so they outlive
// the sliders made in a test. A new slider stands in the middle of its range, and setters move it
// without sending commands.
struct Slider : ControlFixture {
    Image track = solid(143, 11, 0x202020);
    Image fill = solid(143, 11, 0x00C000);
    Image knob = solid(23, 11, 0xE0E0E0);
    Image knobMask = solid(23, 11, 0x000000);
    Image vTrack = solid(11, 55, 0x202020);
    Image vKnob = solid(11, 23, 0xE0E0E0);
    Image disabled = solid(143, 11, 0x404040);

    std::unique_ptr<QoSlider> horizontal(int steps = 100, const Image* withFill = nullptr)
    {
        // The null rectangle and the empty outline are the plain case: the whole image is track
        // and the knob grabs anywhere in its rectangle. Two tests below pass their own instead.
        return std::make_unique<QoSlider>(root.get(), 109, 31, 123, &track, withFill, &knob, &knobMask, steps, nullptr,
                                          std::vector<Point>{}, nullptr);
    }
    std::unique_ptr<QoSlider> vertical()
    {
        return std::make_unique<QoSlider>(root.get(), 116, 438, 122, &vTrack, nullptr, &vKnob, nullptr, 7, nullptr,
                                          std::vector<Point>{}, nullptr);
    }
    Point knobCentre(const QoSlider& s) const
    {
        Point k = s.knobPosition();
        // The knob is 23 pixels along the track and 11 across, so its centre lies 11 and 5 pixels
        // from its corner.
        return s.vertical() ? Point{k.x + 5, k.y + 11} : Point{k.x + 11, k.y + 5};
    }
};

} // namespace

TEST_F(Slider, SetValueMapsWithItsOwnRounding)
{
    struct Case {
        int steps;
        float min, max, v;
        int index;
    } cases[] = {
        {7, 0, 1, 0.5f, 3},      {100, 0, 1, 0.5f, 50}, {2, 0, 1, 0.5f, 1},    {70, -70, 0, -12, 58},
        {100, 0, 100, 250, 100}, {100, 0, 100, -3, 0},  {100, 0, 100, NAN, 0},
    };
    // With 7 steps 0.5 falls on 3.5 and goes down to 3. On -70..0 in 70 steps, -12 is 58 steps
    // above the minimum. Values outside the range stop at its ends, and NAN gives 0.
    for (auto c : cases) {
        auto s = horizontal(c.steps);
        s->setRange(c.min, c.max);
        s->setValue(c.v);
        EXPECT_EQ(s->index(), c.index) << c.steps << " " << c.v;
    }
    EXPECT_TRUE(commands().empty());
}

TEST_F(Slider, EveryStepReadsAsMinPlusItsStepsOfTheRange)
{
    // The editor's ranges: input -70..0 in 70 steps read step 22 as -48.000004 before.
    struct Range {
        int steps;
        float min, max;
    } ranges[] = {
        {70, -70.0f, 0.0f},
        {50, -25.0f, 25.0f},
        {100, 0.0f, 100.0f},
        {7, 0.0f, 7.0f},
    };
    for (auto r : ranges) {
        auto s = horizontal(r.steps);
        s->setRange(r.min, r.max);
        s->setValue(r.min);
        for (int i = 0; i <= r.steps; ++i) {
            ASSERT_EQ(s->index(), i);
            // Compared exactly, because EXPECT_FLOAT_EQ would let an error as small as -48.000004
            // pass.
            EXPECT_EQ(s->value(), r.min + float(i)) << r.steps << " steps, index " << i;
            // Pressed after the checks, so the key moves on to the index of the next round; at the
            // last index it has no effect.
            key(s->window(), VirtualKey::Right);
        }
    }
}

TEST_F(Slider, KnobPlacesAlongBothKindsOfTrack)
{
    auto v = vertical();
    EXPECT_TRUE(v->vertical());
    v->setValue(0.0f);
    // The vertical slider has its minimum at the bottom: value 0 puts the knob's top at 55 - 23 =
    // 32, and value 1 puts it at 0.
    EXPECT_EQ(v->knobPosition(), (Point{0, 32}));
    v->setValue(1.0f);
    EXPECT_EQ(v->knobPosition(), (Point{0, 0}));
    auto h = horizontal();
    h->setValue(0.5f);
    // Half of the 120 pixels of travel.
    EXPECT_EQ(h->knobPosition(), (Point{60, 0}));
}

TEST_F(Slider, DraggedKnobCentreFollowsThePointer)
{
    auto s = horizontal();
    Point c = knobCentre(*s);
    send(s->window(), MessageType::LeftDown, c, MouseFlag::Left);
    struct Case {
        int x;
        int index;
    } cases[] = {{11, 0}, {131, 100}, {71, 50}, {-400, 0}, {900, 100}};
    // The index follows from (x - 11) / 120, since the knob's centre cannot come nearer to the
    // edge than 11 pixels: 71 gives 60 / 120, which is index 50. Positions beyond the ends are
    // clamped. Each case changes the index, so the five moves make five events and the release
    // adds none.
    for (auto k : cases) {
        send(s->window(), MessageType::MouseMove, {k.x, 5}, MouseFlag::Left | MouseFlag::Shift);
        EXPECT_EQ(s->index(), k.index) << k.x;
    }
    send(s->window(), MessageType::LeftUp, {900, 5}, 0);
    auto events = records<ControlEvent>();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].code, Notify::Drag);
    EXPECT_EQ(events[0].modifiers, std::int32_t(MouseFlag::Left | MouseFlag::Shift)); // the current flags
    EXPECT_EQ(hl.capture(), nullptr);

    auto v = vertical();
    v->setValue(0.0f);
    send(v->window(), MessageType::LeftDown, knobCentre(*v), MouseFlag::Left);
    send(v->window(), MessageType::MouseMove, {5, 11}, MouseFlag::Left);
    EXPECT_EQ(v->index(), 7);
    send(v->window(), MessageType::MouseMove, {5, 30}, MouseFlag::Left); // 7 * 14 / 32
    EXPECT_EQ(v->index(), 3);
}

TEST_F(Slider, CtrlDragStepsPerElevenPixelsAndPutsThePointerOnTheKnob)
{
    auto s = horizontal();
    Rect clip = hl.cursorClip();
    Point c = knobCentre(*s);
    const std::uint32_t fine = MouseFlag::Left | MouseFlag::Control;
    send(s->window(), MessageType::LeftDown, c, fine);
    EXPECT_EQ(hl.cursorShape(), CursorShape::Hidden);
    // Fine mode counts pixels from the press: 10 are not enough for a step, 11 give one, and 21
    // are still one short of the 22 that a second step needs.
    send(s->window(), MessageType::MouseMove, {c.x + 10, 5}, fine);
    EXPECT_EQ(s->index(), 50);
    send(s->window(), MessageType::MouseMove, {c.x + 11, 5}, fine);
    EXPECT_EQ(s->index(), 51);
    // The mode is fixed at the press. If this move were taken as absolute, the index would jump to
    // the pointer's position.
    send(s->window(), MessageType::MouseMove, {c.x + 21, 5}, MouseFlag::Left); // Ctrl released: still fine
    EXPECT_EQ(s->index(), 51);
    send(s->window(), MessageType::LeftUp, {c.x + 21, 5}, 0);
    Point k = s->knobPosition();
    // The pointer comes back onto the knob's centre where the knob stands now, at the height of
    // the press, and not to the press point itself as with the dial.
    EXPECT_EQ(hl.cursorPos(), s->window()->toScreen({k.x + 11, c.y}));
    EXPECT_EQ(hl.cursorClip(), clip);
    EXPECT_EQ(hl.cursorShape(), CursorShape::Arrow);

    s->setNotifyMask(0x2D | QoSlider::kNoFineMode); // fine mode off: absolute
    // The knob has moved by a step, so its centre is read again before the next press.
    c = knobCentre(*s);
    send(s->window(), MessageType::LeftDown, c, fine);
    EXPECT_EQ(hl.cursorShape(), CursorShape::Arrow);
    // With fine mode off, Ctrl has no effect: x = 11 is the centre of the knob at index 0, and the
    // drag goes straight there.
    send(s->window(), MessageType::MouseMove, {11, 5}, fine);
    EXPECT_EQ(s->index(), 0);
}

TEST_F(Slider, TrackPressPagesUnderTheRepeatTimerUntilTheKnobReachesThePointer)
{
    auto s = horizontal();
    std::uint32_t start = hl.now();
    send(s->window(), MessageType::LeftDown, {140, 5}, MouseFlag::Left);
    EXPECT_EQ(s->index(), 50); // no immediate page with the default mask
    std::vector<std::uint32_t> times;
    for (int t = 0; t < 2000; t += 10) {
        hl.advance(10);
        // Commands are stamped after each 10 ms slice, fine enough to meet the timer's 300 and 150
        // ms exactly.
        while (times.size() < commands().size())
            times.push_back(hl.now() - start);
    }
    // The first page waits 300 ms and the others follow 150 ms apart. Pages are 10 steps, so five
    // of them lead from 50 to 100.
    EXPECT_EQ(times, (std::vector<std::uint32_t>{300, 450, 600, 750, 900}));
    EXPECT_EQ(s->index(), 100);
    EXPECT_TRUE(s->repeating()); // the end stops the steps; only the release ends the repeat
    for (auto e : records<ControlEvent>()) {
        EXPECT_EQ(e.code, Notify::Repeat);
        EXPECT_EQ(e.modifiers, 0);
    }
    // Downward, stopping when the knob covers the pointer.
    clear();
    // Ends the first repeat, which reaching the end had left running, before a new press starts
    // another.
    send(s->window(), MessageType::LeftUp, {140, 5}, 0);
    send(s->window(), MessageType::LeftDown, {50, 5}, MouseFlag::Left);
    EXPECT_TRUE(s->repeating());
    EXPECT_EQ(send(s->window(), MessageType::RightDown, {50, 5}, MouseFlag::Right), 1); // swallowed
    hl.advance(3000);
    // At index 50 the knob starts at x = 60, still right of the pointer. At 40 it covers 48 to 70,
    // which includes 50, and the paging stops there.
    EXPECT_EQ(s->index(), 40);
    EXPECT_LE(s->knobPosition().x, 50);
    send(s->window(), MessageType::LeftUp, {50, 5}, 0);
    // Once the repeat is over, the same right press is no longer consumed and reaches the parent
    // as a click.
    EXPECT_EQ(send(s->window(), MessageType::RightDown, {50, 5}, MouseFlag::Right), 0);
    EXPECT_EQ(notifyCodes().back(), NotifyCode::RightClick);
}

TEST_F(Slider, ShiftTrackPressPagesOnceWithPageInTheMask)
{
    auto s = horizontal();
    s->setNotifyMask(0x2D | Notify::Page | Notify::Release);
    send(s->window(), MessageType::LeftDown, {140, 5}, MouseFlag::Left | MouseFlag::Shift);
    // With Page in the mask the first page comes with the press, from 50 to 60, and Shift keeps
    // the timer from starting.
    EXPECT_EQ(s->index(), 60);
    EXPECT_FALSE(s->repeating());
    hl.advance(1000);
    send(s->window(), MessageType::LeftUp, {140, 5}, 0);
    auto events = records<ControlEvent>();
    // Release is in the mask too, yet letting go after this single page adds no third event.
    ASSERT_EQ(events.size(), 2u); // the Shift press report, then the page
    EXPECT_EQ(events[0].code, Notify::Press);
    EXPECT_EQ(events[1].code, Notify::Page);
}

// The inner rectangle ends at x = 120, so a press at 130 meets neither track nor knob. It is still
// consumed and captured, which is why the parent gets no click, but neither the move nor the
// release may change the index.
TEST_F(Slider, PressOutsideKnobAndTrackCapturesButChangesNothing)
{
    Rect inner{20, 0, 100, 11};
    QoSlider s(root.get(), 109, 0, 0, &track, nullptr, &knob, &knobMask, 100, &inner, {}, nullptr);
    s.setValue(0.0f);
    send(s.window(), MessageType::LeftDown, {130, 5}, MouseFlag::Left);
    EXPECT_EQ(hl.capture(), s.window());
    EXPECT_FALSE(s.repeating());
    send(s.window(), MessageType::MouseMove, {131, 5}, MouseFlag::Left);
    send(s.window(), MessageType::LeftUp, {130, 5}, 0);
    EXPECT_EQ(s.index(), 0);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(notifyCodes(), (std::vector<int>{NotifyCode::SetFocus}));
}

TEST_F(Slider, KnobOutlineIsTheHitRegion)
{
    // A triangle pointing up over the knob's rectangle: its top corners do not grab.
    std::vector<Point> triangle{{11, 0}, {23, 11}, {0, 11}};
    QoSlider s(root.get(), 109, 0, 0, &track, nullptr, &knob, &knobMask, 100, nullptr, triangle, nullptr);
    Point k = s.knobPosition();
    // Eight pixels down, the triangle reaches from x = 3 to about 19, so the point (11, 8) is
    // inside and grabs.
    send(s.window(), MessageType::LeftDown, {k.x + 11, k.y + 8}, MouseFlag::Left);
    send(s.window(), MessageType::MouseMove, {11, 5}, MouseFlag::Left);
    EXPECT_EQ(s.index(), 0);
    send(s.window(), MessageType::LeftUp, {11, 5}, 0);
    k = s.knobPosition();
    // One pixel down, the outline has only just begun near x = 11. The point (1, 1) lies in the
    // knob's rectangle but outside its outline, so it counts as track and starts the repeat.
    send(s.window(), MessageType::LeftDown, {k.x + 1, k.y + 1}, MouseFlag::Left); // pages instead
    EXPECT_TRUE(s.repeating());
}

TEST_F(Slider, DisabledShowsItsImageAndIgnoresTheMouse)
{
    auto s = horizontal();
    // Setting this image is what disables the slider; no other call is needed here.
    s->setDisabledImage(&disabled);
    EXPECT_EQ(HeadlessWindowSystem::of(*s->window()).invalidations().back(), true);
    // The press on the knob is consumed but starts no drag, so the move to x = 11 leaves the index
    // at 50.
    EXPECT_EQ(send(s->window(), MessageType::LeftDown, knobCentre(*s), MouseFlag::Left), 1);
    send(s->window(), MessageType::MouseMove, {11, 5}, MouseFlag::Left);
    send(s->window(), MessageType::LeftUp, {11, 5}, 0);
    EXPECT_EQ(s->index(), 50);
    EXPECT_TRUE(commands().empty());
    Image& px = paint(s->window());
    // At index 50 the knob would cover x = 70, so this pixel shows that the disabled image
    // replaces the knob as well as the track.
    EXPECT_EQ(px.pixel(70, 5), 0x404040u);
    EXPECT_EQ(px.pixel(0, 0), 0x404040u);
}

TEST_F(Slider, PaintShowsFillUpToTheKnobCentreAndTheKnob)
{
    auto s = horizontal(100, &fill);
    s->setValue(0.25f); // knobX = 30, centre 41
    Image& px = paint(s->window());
    // The fill runs from 0 to the knob's centre at 41 and the knob covers 30 to 52. So 20 shows
    // the fill, 35 the knob lying over it, and 60 the bare track.
    EXPECT_EQ(px.pixel(20, 5), 0x00C000u);
    EXPECT_EQ(px.pixel(35, 5), 0xE0E0E0u);
    EXPECT_EQ(px.pixel(60, 5), 0x202020u);
    auto v = std::make_unique<QoSlider>(root.get(), 116, 0, 0, &vTrack, &fill, &vKnob, nullptr, 7, nullptr,
                                        std::vector<Point>{}, nullptr);
    v->setValue(0.0f); // knob at the bottom; no fill below its centre shows past it
    Image& vp = paint(v->window());
    // The knob covers y = 32 to 54 at the bottom, so y = 10 is far above it and must show the
    // plain track.
    EXPECT_EQ(vp.pixel(5, 10), 0x202020u);
    EXPECT_EQ(vp.pixel(5, 40), 0xE0E0E0u);
}
