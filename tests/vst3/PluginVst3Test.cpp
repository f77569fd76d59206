// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The VST3 plug-in as a host finds and drives it: its factory, buses and parameters, its sound
// against the VST2 replacing routine of the same build (programs, changes between blocks and
// inside them), its state, and hostile hosts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "effect/ChunkBytes.h"
#include "effect/FieldText.h"
#include "host/ParameterConversion.h"
#include "host/Vst2Replacing.h"
#include "program/FactoryPrograms.h"
#include "program/RecordFieldInfo.h"
#include "support/DoorRender.h"
#include "vst3/Vst3Host.h"

using namespace qo;
using namespace qo::test;

namespace {

// Field parameters use their field index as id, so this id has to stay above the field indices. It
// is also not the parameter's position: a host finds the program parameter at index
// kRecordValueCount and reads 1000 from its param_id.
constexpr v3_param_id kProgramId = 1000;
const int kRoomShape = fieldOf(&ProgramRecord::roomShape);
const int kRoomSize = fieldOf(&ProgramRecord::roomSize);

// The VST2 library reads its settings as it loads, the VST3 one as instances are made: both
// get the same file, which announces the replacing routine to VST2.
Vst3Module& module()
{
    // The settings have to be in place before the static below is built, because building it loads
    // the library. The static is built on the first call only, so all tests share one loaded
    // module and each makes its own instances from it.
    replacingSettings();
    static Vst3Module loaded;
    return loaded;
}

// The stored value a host's normalised value stands for.
std::optional<std::int32_t> storedOf(int field, double n)
{
    // Inverse of normalized(): the span is scaled, rounded to the nearest step and shifted by the
    // minimum. For the decay time, which runs from 0 to 200, 0.125 gives 0.125 * 200 = 25.
    // Rounding absorbs the small error a division leaves in n, where truncation could land one
    // step low. The result always holds a value, so callers may dereference it directly.
    const RecordFieldInfo& info = kRecordFieldInfo[field];
    return info.minimum + std::int32_t(std::lround(n * (info.maximum - info.minimum)));
}

double normalized(int field, std::int32_t stored)
{
    // Maps the field's minimum to 0 and its maximum to 1 in equal steps. Both differences become
    // doubles before the division, since an integer division would give 0 for all stored values
    // but the maximum. A stored value outside the field's range is not clamped and comes out
    // outside 0..1.
    const RecordFieldInfo& info = kRecordFieldInfo[field];
    return double(stored - info.minimum) / double(info.maximum - info.minimum);
}

// Tests share the module but not instances, so a parameter or state set in one test cannot reach
// another. SetUp stops a test with a fatal failure when the library gave no factory, before the
// body calls through the null pointer.
class Vst3Plugin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(module().factory, nullptr) << "no factory in " << QO_VST3_PLUGIN_PATH; }

    // The checks are EXPECT and not ASSERT because a fatal gtest assertion returns without a
    // value, which a function that returns an instance cannot do. A failed setup is therefore
    // reported and the test goes on with the instance as it is.
    static std::unique_ptr<Vst3Instance> make(double rate = 44100.0)
    {
        auto instance = std::make_unique<Vst3Instance>(module());
        EXPECT_TRUE(instance->ok());
        EXPECT_EQ(instance->setup(rate), V3_OK);
        return instance;
    }
};

// Asks for the newest factory interface and reads the one class through both the version 2 call
// and the UTF-16 call, so the two descriptions have to agree. The end checks that an unknown class
// id yields an error and leaves no object behind.
TEST_F(Vst3Plugin, FactoryDescribesOneReverbClass)
{
    v3_plugin_factory** factory = module().factory;
    v3_factory_info info{};
    ASSERT_EQ(v3_cpp_obj(factory)->get_factory_info(factory, &info), V3_OK);
    EXPECT_STREQ(info.vendor, "Qo Reverb");
    ASSERT_EQ(v3_cpp_obj(factory)->num_classes(factory), 1);
    v3_plugin_factory_3** third = nullptr;
    ASSERT_EQ(v3_cpp_obj_query_interface(factory, v3_plugin_factory_3_iid, &third), V3_OK);
    v3_class_info_2 two{};
    // Version 3 of the factory interface extends version 2, so the version 2 methods sit at the
    // same places in its table and the same pointer can be read as the older type.
    ASSERT_EQ(v3_cpp_obj(reinterpret_cast<v3_plugin_factory_2**>(third))->get_class_info_2(third, 0, &two), V3_OK);
    EXPECT_TRUE(v3_tuid_match(two.class_id, kReverbClass));
    EXPECT_STREQ(two.category, "Audio Module Class");
    EXPECT_STREQ(two.name, "Qo Reverb");
    EXPECT_STREQ(two.sub_categories, "Fx|Reverb");
    EXPECT_STREQ(two.vendor, "Qo Reverb");
    EXPECT_STREQ(two.version, "1.5");
    v3_class_info_3 wide{};
    ASSERT_EQ(v3_cpp_obj(third)->get_class_info_utf16(third, 0, &wide), V3_OK);
    EXPECT_EQ(utf8Of(wide.name, 64), "Qo Reverb");
    // With one class, 0 is the only valid index, so 1 is the first that has to be refused.
    EXPECT_NE(v3_cpp_obj(third)->get_class_info_utf16(third, 1, &wide), V3_OK);
    // The query handed out a reference of its own, which is given back here; the shared module
    // keeps the factory itself.
    v3_cpp_obj_unref(third);

    void* object = nullptr;
    const v3_tuid other = V3_ID(1, 2, 3, 4);
    EXPECT_NE(v3_cpp_obj(factory)->create_instance(factory, other, v3_component_iid, &object), V3_OK);
    EXPECT_EQ(object, nullptr);
}

// An instance starts with a mono input and a stereo output. A host may widen the input to stereo
// through set_bus_arrangements, after which the bus info and the arrangement query must both
// report the new width. The output is stereo in all accepted cases.
TEST_F(Vst3Plugin, OneMonoOrStereoInputAndAStereoOutput)
{
    Vst3Instance plugin(module());
    ASSERT_TRUE(plugin.ok());
    v3_component** c = plugin.component;
    EXPECT_EQ(v3_cpp_obj(c)->get_bus_count(c, V3_AUDIO, V3_INPUT), 1);
    EXPECT_EQ(v3_cpp_obj(c)->get_bus_count(c, V3_AUDIO, V3_OUTPUT), 1);
    EXPECT_EQ(v3_cpp_obj(c)->get_bus_count(c, V3_EVENT, V3_INPUT), 0);
    v3_bus_info bus{};
    ASSERT_EQ(v3_cpp_obj(c)->get_bus_info(c, V3_AUDIO, V3_INPUT, 0, &bus), V3_OK);
    EXPECT_EQ(bus.channel_count, 1);
    ASSERT_EQ(v3_cpp_obj(c)->get_bus_info(c, V3_AUDIO, V3_OUTPUT, 0, &bus), V3_OK);
    EXPECT_EQ(bus.channel_count, 2);
    EXPECT_NE(v3_cpp_obj(c)->get_bus_info(c, V3_AUDIO, V3_OUTPUT, 1, &bus), V3_OK);

    const v3_speaker_arrangement mono = V3_SPEAKER_M, stereo = V3_SPEAKER_L | V3_SPEAKER_R, surround = 0x3F;
    struct Case {
        v3_speaker_arrangement in, out;
        bool accepted;
    };
    v3_audio_processor** p = plugin.processor;
    // Mono or stereo may go in, but only stereo may come out, so mono to mono is refused as well
    // as the surround cases. The arrangements are copied into locals because the call takes
    // pointers to values it could change.
    for (Case k : {Case{mono, stereo, true}, Case{stereo, stereo, true}, Case{mono, mono, false},
                   Case{surround, stereo, false}, Case{stereo, surround, false}}) {
        v3_speaker_arrangement in = k.in, out = k.out;
        EXPECT_EQ(v3_cpp_obj(p)->set_bus_arrangements(p, &in, 1, &out, 1) == V3_OK, k.accepted) << k.in << " " << k.out;
    }
    // The loop ends on a refused request, so the stereo pair is asked for again here to give the
    // checks below a known arrangement: the input's channel count must now be 2 where it was 1
    // before.
    v3_speaker_arrangement in = stereo, out = stereo;
    ASSERT_EQ(v3_cpp_obj(p)->set_bus_arrangements(p, &in, 1, &out, 1), V3_OK);
    ASSERT_EQ(v3_cpp_obj(c)->get_bus_info(c, V3_AUDIO, V3_INPUT, 0, &bus), V3_OK);
    EXPECT_EQ(bus.channel_count, 2);
    v3_speaker_arrangement now = 0;
    ASSERT_EQ(v3_cpp_obj(p)->get_bus_arrangement(p, V3_INPUT, 0, &now), V3_OK);
    EXPECT_EQ(now, stereo);
    EXPECT_EQ(v3_cpp_obj(p)->get_latency_samples(p), 0u);
    EXPECT_EQ(v3_cpp_obj(p)->can_process_sample_size(p, V3_SAMPLE_32), V3_OK);
    EXPECT_NE(v3_cpp_obj(p)->can_process_sample_size(p, V3_SAMPLE_64), V3_OK);
}

// A stereo input is heard as the mean of its sides.
TEST_F(Vst3Plugin, AStereoInputSoundsAsItsSidesMeanInMono)
{
    auto stereo = make(48000.0);
    auto mono = make(48000.0);
    v3_speaker_arrangement in = V3_SPEAKER_L | V3_SPEAKER_R, out = in;
    ASSERT_EQ(v3_cpp_obj(stereo->processor)->set_bus_arrangements(stereo->processor, &in, 1, &out, 1), V3_OK);
    const std::vector<float> left = testSignal(1), right = testSignal(2);
    std::vector<float> mean(kFrames);
    for (int i = 0; i < kFrames; ++i)
        mean[std::size_t(i)] = (left[std::size_t(i)] + right[std::size_t(i)]) * 0.5f;
    // b is copied from a while both are silent and of full length, so the two runs write into
    // separate buffers of the same size. The mean is formed in float, and the results are compared
    // with == and no tolerance.
    Stereo a{std::vector<float>(kFrames), std::vector<float>(kFrames)}, b = a;
    // Each pass hands over a full 500 frames, so kFrames has to be a multiple of 500 or the last
    // pass would run past the buffers. The stereo instance gets its right side as the last
    // argument of run; the mono one gets only the mean.
    for (int at = 0; at < kFrames; at += 500) {
        stereo->run(left.data() + at, a.left.data() + at, a.right.data() + at, 500, nullptr, right.data() + at);
        mono->run(mean.data() + at, b.left.data() + at, b.right.data() + at, 500);
    }
    EXPECT_TRUE(a == b);
}

// Walks the field table and holds each parameter's id, title, unit, step count, default and flags
// against it, then sends each storable value through text, back from text, and into plain units.
// The program parameter follows the fields, which is why the count is one more than the record's.
TEST_F(Vst3Plugin, ParametersComeFromTheFieldTable)
{
    Vst3Instance plugin(module());
    ASSERT_EQ(v3_cpp_obj(plugin.controller)->get_parameter_count(plugin.controller), kRecordValueCount + 1);
    for (int field = 0; field < kRecordValueCount; ++field) {
        const RecordFieldInfo& f = kRecordFieldInfo[field];
        const v3_param_info info = plugin.info(field);
        EXPECT_EQ(info.param_id, v3_param_id(field));
        EXPECT_EQ(utf8Of(info.title), f.label);
        EXPECT_EQ(utf8Of(info.units), fieldUnitText(field));
        EXPECT_EQ(info.step_count, f.maximum - f.minimum);
        EXPECT_DOUBLE_EQ(info.default_normalised_value, normalized(field, recordValue(kDefaultRecord, field)));
        // Room shape and room size are the only fields shown as lists; a further list field in the
        // table has to be added to this condition.
        EXPECT_EQ((info.flags & V3_PARAM_IS_LIST) != 0, field == kRoomShape || field == kRoomSize) << field;
        EXPECT_NE(info.flags & V3_PARAM_CAN_AUTOMATE, 0);
        EXPECT_DOUBLE_EQ(plugin.normalized(v3_param_id(field)), info.default_normalised_value);
        // Every stored value's text reads back as the same value.
        for (std::int32_t stored = f.minimum; stored <= f.maximum; ++stored) {
            char expected[64];
            fieldText(field, stored, expected, sizeof expected);
            const std::string text = plugin.text(v3_param_id(field), normalized(field, stored));
            ASSERT_EQ(text, expected) << field;
            std::vector<std::int16_t> wide = utf16Of(text);
            // Starts outside 0..1, so a call that reports success without writing its result fails
            // the comparison below.
            double back = -1.0;
            ASSERT_EQ(v3_cpp_obj(plugin.controller)
                          ->get_parameter_value_for_string(plugin.controller, v3_param_id(field), wide.data(), &back),
                      V3_OK)
                << text;
            ASSERT_DOUBLE_EQ(back, normalized(field, stored)) << text;
            const double plain =
                v3_cpp_obj(plugin.controller)
                    ->normalised_parameter_to_plain(plugin.controller, v3_param_id(field), normalized(field, stored));
            // The plain value arrives as a double and is narrowed first, so the comparison is made
            // at float precision, within the few units in the last place that gtest allows.
            ASSERT_FLOAT_EQ(float(plain), unitsFromStored(field, stored));
        }
    }
    EXPECT_EQ(plugin.text(kRoomShape, 0.0), "round");
    // Decay time is stored in tenths of a second, so 25 reads as 2.5 s. The literal 3 is the index
    // of the same field that fieldOf names beside it; if the record's order changes, the literals
    // in these tests have to follow.
    EXPECT_EQ(plugin.text(fieldOf(&ProgramRecord::decayTime), normalized(3, 25)), "2.5 s");

    // Looked up by position, right after the last field, although its id is far higher. A list of
    // n programs has n - 1 steps between its entries, so program i sits at i / (n - 1), with the
    // first at 0 and the last at 1.
    const v3_param_info program = plugin.info(kRecordValueCount);
    EXPECT_EQ(program.param_id, kProgramId);
    EXPECT_NE(program.flags & V3_PARAM_PROGRAM_CHANGE, 0);
    EXPECT_EQ(program.step_count, kFactoryProgramCount - 1);
    v3_unit_information** units = plugin.units;
    v3_unit_info unit{};
    ASSERT_EQ(v3_cpp_obj(units)->get_unit_info(units, 0, &unit), V3_OK);
    // A host gets from the parameter to the program names by a chain of ids: the parameter names
    // its unit, the unit names its program list, and the list names the programs. A mismatch at
    // either link would leave the host without names.
    EXPECT_EQ(unit.id, program.unit_id);
    v3_program_list_info list{};
    ASSERT_EQ(v3_cpp_obj(units)->get_program_list_info(units, 0, &list), V3_OK);
    EXPECT_EQ(list.id, unit.program_list_id);
    ASSERT_EQ(list.programCount, kFactoryProgramCount);
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        v3_str_128 name{};
        ASSERT_EQ(v3_cpp_obj(units)->get_program_name(units, list.id, i, name), V3_OK);
        EXPECT_EQ(utf8Of(name), kFactoryPrograms[std::size_t(i)].name);
        // The parameter's own text has to agree with the program list, since a host may show
        // either one.
        EXPECT_EQ(plugin.text(kProgramId, double(i) / (kFactoryProgramCount - 1)),
                  kFactoryPrograms[std::size_t(i)].name);
    }
    v3_param_info none{};
    EXPECT_NE(v3_cpp_obj(plugin.controller)->get_parameter_info(plugin.controller, kRecordValueCount + 1, &none),
              V3_OK);
    // An id between the fields and the program parameter names nothing, so no text is given for
    // it.
    EXPECT_EQ(plugin.text(555, 0.5), "<refused>");
}

// Every factory program at three rates and five block patterns, with a mix that differs from
// program to program: the VST3 instance, loaded through its state, and the VST2 replacing
// routine give the same bits.
TEST_F(Vst3Plugin, ProgramsSoundBitForBitAsTheVst2ReplacingRoutine)
{
    // The shared routine drives the comparison and calls back here to put the VST3 side in place.
    // A fresh instance is made each time, so no reverb tail or earlier setting carries over. The
    // record goes in as a state because its mix differs from the factory's, and picking the
    // program by its parameter would bring the factory mix back.
    expectProgramsSoundAsTheVst2ReplacingRoutine<Vst3Instance>(
        [](std::unique_ptr<Vst3Instance>& vst3, int, const ProgramRecord& record, double rate) {
            vst3 = make(rate);
            ASSERT_EQ(vst3->setState(programBytes(record)), V3_OK);
        });
}

// Changes between blocks: points at offset 0 on one side, setParameter on the other.
TEST_F(Vst3Plugin, ParameterChangesBetweenBlocksMatchVst2Parameters)
{
    for (const auto& pattern : {std::vector<std::uint32_t>{64}, kBlockPatterns.back()}) {
        auto vst3 = make(48000.0);
        Vst2Replacing vst2(48000.0);
        const Stereo a = render(pattern, [&](auto in, auto l, auto r, auto n, std::size_t block) {
            // Built anew for each block, so a change is sent once, with the block it precedes, and
            // is not repeated in later ones.
            ParameterChanges changes;
            changesBefore(
                block, [&](const Change& c) { changes.add(v3_param_id(c.field), 0, normalized(c.field, c.stored)); });
            vst3->run(in, l, r, n, &changes);
        });
        const Stereo b =
            render(pattern, changingBetweenBlocks(vst2, [&](const Change& c) { vst2.setField(c.field, c.stored); }));
        EXPECT_TRUE(a == b);
        // The controller reads what the automation stored.
        for (int field = 0; field < kRecordValueCount; ++field) {
            // The two plug-ins number and scale their parameters differently, so the values are
            // compared by what is stored: the VST2 value is read through its own index, turned
            // into the stored number, and that number is normalised the VST3 way.
            const int index = parameterOfField(field);
            const std::int32_t stored = storedFromHost(index, vst2.plugin.getParameter(index));
            EXPECT_DOUBLE_EQ(vst3->normalized(v3_param_id(field)), normalized(field, stored)) << field;
        }
    }
}

// Points inside a block take effect at their offsets: the same as a VST2 host cutting its
// blocks there and setting the parameter in between.
TEST_F(Vst3Plugin, PointsApplyAtTheirSampleOffsets)
{
    struct Point {
        std::int32_t frame;
        int field;
        std::int32_t stored;
    };
    // Frames count from the start of the signal and must stay in ascending order, because the
    // cutting loop below only moves forward. Two points share frame 100, and 1023 and 1024 lie on
    // either side of a block edge: with blocks of 512, the first is offset 511 of one block and
    // the second offset 0 of the next.
    const std::vector<Point> points = {{100, 3, 42},  {100, 17, 2}, {333, 16, 20}, {700, 12, 6},
                                       {1023, 0, 70}, {1024, 5, 3}, {2500, 1, -6}, {4001, 10, -10}};
    constexpr std::int32_t kBlock = 512;
    auto vst3 = make(44100.0);
    Vst2Replacing vst2(44100.0);
    const std::vector<float> signal = testSignal();
    Stereo a{std::vector<float>(kFrames), std::vector<float>(kFrames)}, b = a;
    for (std::int32_t start = 0; start < kFrames; start += kBlock) {
        // The last block is shortened when the signal's length is not a multiple of the block
        // size.
        const std::int32_t n = std::min(kBlock, kFrames - start);
        ParameterChanges changes;
        for (const Point& p : points)
            if (p.frame >= start && p.frame < start + n)
                changes.add(v3_param_id(p.field), p.frame - start, normalized(p.field, p.stored));
        vst3->run(signal.data() + start, a.left.data() + start, a.right.data() + start, n, &changes);
        // The VST2 side: the block cut at each point.
        std::int32_t at = start;
        // One pass more than there are points: the extra one runs the rest of the block. In the
        // first block the cuts fall at 100, 100, 333 and 512, giving runs of 100, 0, 233 and 179
        // frames, with a field set after each of the first three.
        for (std::size_t i = 0; i <= points.size(); ++i) {
            const std::int32_t cut = i < points.size() ? points[i].frame : start + n;
            // Skips points already passed and points beyond this block. One exactly on the block's
            // end is let through: the point at 1024 is set after the block ending there, and set
            // again to the same value, after a run of no frames, when the next block starts.
            if (cut < at || cut > start + n)
                continue;
            vst2.run(signal.data() + at, b.left.data() + at, b.right.data() + at, cut - at);
            at = cut;
            if (i < points.size())
                vst2.setField(points[i].field, points[i].stored);
        }
    }
    EXPECT_TRUE(a == b);
}

// A program changes every field: the next block tells the host their values.
TEST_F(Vst3Plugin, TheProgramParameterLoadsAFactoryProgram)
{
    auto plugin = make();
    ComponentHandler handler;
    ASSERT_EQ(v3_cpp_obj(plugin->controller)->set_component_handler(plugin->controller, handler.handler()), V3_OK);
    // Program 14 on the normalised scale: its index over the last index, as a host would send it.
    const double cathedral = 14.0 / (kFactoryProgramCount - 1);
    ASSERT_EQ(plugin->setNormalized(kProgramId, cathedral), V3_OK);
    // No block has run yet, so a pick made through the controller must reach the state at once and
    // not wait for the processor.
    EXPECT_EQ(plugin->state(), programBytes(kFactoryPrograms[14]));
    EXPECT_DOUBLE_EQ(plugin->normalized(kProgramId), cathedral);
    EXPECT_TRUE(handler.restarts.empty()) << "no restart from inside the host's own call";
    std::vector<float> in(64), l(64), r(64);
    // Runs one block of 64 frames and returns the stored values the plug-in reports to the host.
    // The queues must come in field order from 0 with one point each, as the id check against the
    // number of values so far demands. A queue without a point still adds an entry, so the ids
    // after it stay in line.
    auto told = [&](ParameterChanges* changes) {
        ParameterChanges output;
        plugin->run(in.data(), l.data(), r.data(), 64, changes, nullptr, &output);
        std::vector<std::int32_t> values;
        for (const ValueQueue& q : output.queues) {
            EXPECT_EQ(q.id, v3_param_id(values.size()));
            EXPECT_EQ(q.points.size(), 1u);
            values.push_back(q.points.empty() ? -999 : *storedOf(int(q.id), q.points[0].second));
        }
        return values;
    };
    // The first block after the pick reports all fields; the second has nothing new to say.
    EXPECT_EQ(told(nullptr), valuesOf(kFactoryPrograms[14]));
    EXPECT_TRUE(told(nullptr).empty()) << "told once";

    // The processor hears the same pick again (a host mirrors its controller's changes to it):
    // an edit stays. The host's own pick again loads the program again.
    plugin->setNormalized(0, 0.5);
    // The same program value by two routes: as automation it matches the pick already made and
    // must leave field 0 at the edited 0.5, while through setNormalized it counts as a new pick
    // and brings the program's own mix back.
    ParameterChanges again;
    again.add(kProgramId, 0, cathedral);
    EXPECT_TRUE(told(&again).empty());
    EXPECT_DOUBLE_EQ(plugin->normalized(0), 0.5);
    plugin->setNormalized(kProgramId, cathedral);
    EXPECT_DOUBLE_EQ(plugin->normalized(0), normalized(0, kFactoryPrograms[14].mix));

    // Automation picks another program, at its offset.
    ParameterChanges changes;
    // Offset 10 lies inside the 64-frame block, so the program is loaded partway through it and
    // its values are reported in that same block's output.
    changes.add(kProgramId, 10, 3.0 / (kFactoryProgramCount - 1));
    EXPECT_EQ(told(&changes), valuesOf(kFactoryPrograms[3]));
    EXPECT_EQ(plugin->state(), programBytes(kFactoryPrograms[3]));
    // The handler was declared after the plug-in and is destroyed before it, so the plug-in has to
    // let go of it first. A count of 1 shows that only the handler's own reference is left.
    v3_cpp_obj(plugin->controller)->set_component_handler(plugin->controller, nullptr);
    EXPECT_EQ(handler.refs, 1);
}

// The tail: until the slowest band has fallen 96 dB, at the rate, following the decay time.
TEST_F(Vst3Plugin, ReportsItsTailAndNoLatency)
{
    auto plugin = make(48000.0);
    auto tail = [&] { return v3_cpp_obj(plugin->processor)->get_tail_samples(plugin->processor); };
    // A fall of 96 dB takes 96 / 60 = 1.6 times as long as one of 60 dB. At the default decay time
    // of 2.5 s that is 4 s, or 192,000 samples at this rate, and the upper bound of 480,000 leaves
    // room for bands that decay more slowly.
    EXPECT_GT(tail(), 2.5 * 1.6 * 48000);
    EXPECT_LT(tail(), 2.5 * 4.0 * 48000);
    plugin->setNormalized(fieldOf(&ProgramRecord::decayTime), normalized(3, 123));
    // At 12.3 s the lower bound is 944,640 samples, above the upper bound just checked, so a tail
    // that did not follow the parameter would fail here.
    EXPECT_GT(tail(), 12.3 * 1.6 * 48000);
}

// Builds a sound from a factory program and two edits, saves it, and loads it into a second
// instance. The saved bytes must equal those made directly from the expected record, and both
// instances must then render the same sound.
TEST_F(Vst3Plugin, StateIsTheProgramAndComesBackInAFreshInstance)
{
    auto first = make();
    ASSERT_EQ(first->setState(programBytes(kFactoryPrograms[14])), V3_OK);
    first->setNormalized(0, normalized(0, 40));
    first->setNormalized(1, normalized(1, -12));
    // The same sound put together without the plug-in: program 14 with its mix at 40 and its input
    // level at -12, matching the two parameter edits above.
    ProgramRecord expected = factoryWithMix(14, 40);
    expected.inputLevel = -12;
    const Bytes saved = first->state();
    EXPECT_EQ(saved, programBytes(expected));

    // Read in small pieces, as some hosts' streams hand it over.
    auto fresh = make();
    // The second argument limits each read to 7 bytes, so the loader has to keep reading until it
    // has the whole state and may not take a short read for the end.
    ASSERT_EQ(fresh->setState(saved, 7), V3_OK);
    EXPECT_EQ(fresh->state(), saved);
    EXPECT_DOUBLE_EQ(fresh->normalized(1), normalized(1, -12));
    // The controller side takes the same bytes.
    MemoryStream stream(saved);
    EXPECT_EQ(v3_cpp_obj(fresh->controller)->set_component_state(fresh->controller, stream.stream()), V3_OK);
    // Back at the stream's own single reference: the controller must not hold on to a stream after
    // the call.
    EXPECT_EQ(stream.refs, 1);
    // Both instances are activated just before rendering and get the same blocks, so a difference
    // could only come from how their sounds were set: one by a state and edits, the other by
    // states alone.
    auto run = [](Vst3Instance& p) {
        v3_cpp_obj(p.component)->set_active(p.component, true);
        return render({256}, blockByBlock(p));
    };
    EXPECT_TRUE(run(*first) == run(*fresh));
}

// Feeds one instance a series of broken or foreign states while its twin gets none. After each
// refusal the state must be unchanged, and at the end both must sound alike. The decay time is
// moved off its default on both first, so a refused load that fell back to defaults would show.
TEST_F(Vst3Plugin, ForeignStateIsRefusedAndTheInstanceKeepsItsSound)
{
    auto plugin = make();
    auto twin = make();
    for (auto* p : {plugin.get(), twin.get()})
        p->setNormalized(3, normalized(3, 40));
    const Bytes good = plugin->state();
    // Nothing at all, one byte short, only the beginning, and two blocks of a wrong size filled
    // with one repeated byte.
    std::vector<Bytes> bad = {{},
                              {good.begin(), good.end() - 1},
                              {good.begin(), good.begin() + 100},
                              Bytes(100000, 0x41),
                              Bytes(good.size() + 300, 0)};
    // One byte too many is refused as well: the length has to match exactly, not merely suffice.
    Bytes longer = good;
    longer.push_back(0);
    bad.push_back(longer);
    // The length and layout are right here and only a value is wrong, so the fields' ranges have
    // to be checked before anything is taken over.
    Bytes mixOutOfRange = good;
    mixOutOfRange[16] = 200; // the mix entry's value
    bad.push_back(mixOutOfRange);
    Bytes header = good;
    header[0] = 1;
    bad.push_back(header);
    // Another plug-in's state: text, and a bank of programs.
    const std::string other = "<?xml version=\"1.0\"?><state plugin=\"another\"/>";
    bad.emplace_back(other.begin(), other.end());
    bad.push_back(bankChunk({{"Default", programData(valuesOf(kDefaultRecord), "Default")}}, 1));
    // A fixed seed gives the same 200 blobs, of 0 to 399 bytes, on each run, so a failure can be
    // repeated.
    std::minstd_rand random(7);
    for (int i = 0; i < 200; ++i) {
        Bytes blob(random() % 400);
        for (auto& byte : blob)
            byte = static_cast<unsigned char>(random());
        bad.push_back(blob);
    }
    for (const Bytes& bytes : bad) {
        EXPECT_EQ(plugin->setState(bytes), V3_FALSE) << bytes.size();
        // Checked after each load and fatal, so the first input to change the state is the one
        // reported, not a later one that found it already damaged.
        ASSERT_EQ(plugin->state(), good);
    }
    MemoryStream failing(good);
    // The bytes are good but the reads fail, so the refusal has to come from the stream's result
    // and not from the content.
    failing.failReads = true;
    EXPECT_EQ(v3_cpp_obj(plugin->component)->set_state(plugin->component, failing.stream()), V3_FALSE);
    EXPECT_NE(v3_cpp_obj(plugin->component)->set_state(plugin->component, nullptr), V3_OK);
    EXPECT_NE(v3_cpp_obj(plugin->component)->get_state(plugin->component, nullptr), V3_OK);
    ASSERT_EQ(plugin->state(), good);
    const Stereo a = render({256}, blockByBlock(*plugin));
    const Stereo b = render({256}, blockByBlock(*twin));
    EXPECT_TRUE(a == b);
}

// Values beyond 0..1 are held to it, values that are not numbers change nothing, ids that
// name nothing are refused; all of it through the controller and through automation.
TEST_F(Vst3Plugin, HostileParameterValuesAreHeldOrIgnored)
{
    const double kNan = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    auto plugin = make();
    const v3_param_id decay = fieldOf(&ProgramRecord::decayTime);
    // Finite and non-finite values are treated apart. NaN and infinity are refused and the value
    // stays: 2.5 s after the NaN, 1.0 after the minus infinity. Finite values outside the range
    // are taken and held to the nearer end, 7.0 at 1.0 and -0.5 at 0.0.
    EXPECT_NE(plugin->setNormalized(decay, kNan), V3_OK);
    EXPECT_DOUBLE_EQ(plugin->normalized(decay), normalized(3, 25));
    plugin->setNormalized(decay, 7.0);
    EXPECT_DOUBLE_EQ(plugin->normalized(decay), 1.0);
    EXPECT_NE(plugin->setNormalized(decay, -kInf), V3_OK);
    EXPECT_DOUBLE_EQ(plugin->normalized(decay), 1.0);
    plugin->setNormalized(decay, -0.5);
    EXPECT_DOUBLE_EQ(plugin->normalized(decay), 0.0);
    EXPECT_NE(plugin->setNormalized(99, 0.5), V3_OK);
    EXPECT_NE(plugin->setNormalized(kProgramId, kNan), V3_OK);

    std::vector<float> in = testSignal(), left(kFrames), right(kFrames);
    // The same kinds of value as automation, plus finite ones too large for a float and one so
    // small that it is subnormal. Each goes to all fields at offset 0, before the block and far
    // past its end, with a program pick and an unknown id among them. The block must succeed with
    // finite samples throughout.
    for (double value : {kNan, kInf, -kInf, 1e300, -1e300, 1e-320, -3.7, 2.0}) {
        ParameterChanges changes;
        for (v3_param_id id = 0; id < v3_param_id(kRecordValueCount); ++id) {
            changes.add(id, 0, value);
            changes.add(id, -50, value);
            changes.add(id, 1 << 30, value);
        }
        changes.add(kProgramId, 17, value);
        changes.add(12345, 3, value);
        ASSERT_EQ(plugin->run(in.data(), left.data(), right.data(), kFrames, &changes), V3_OK);
        for (int i = 0; i < kFrames; ++i)
            ASSERT_TRUE(std::isfinite(left[std::size_t(i)]) && std::isfinite(right[std::size_t(i)])) << value;
    }
    // More queues than the door reads point by point: the last point of each still applies.
    ParameterChanges many;
    for (int copy = 0; copy < 5; ++copy) {
        for (int field = 0; field < kRecordValueCount; ++field) {
            // Added straight to the queue list, which gives five separate queues for each field.
            // All of them carry the field's minimum, so each parameter has to read 0.0 afterwards.
            many.queues.emplace_back(v3_param_id(field));
            many.queues.back().points.emplace_back(copy * 10, normalized(field, kRecordFieldInfo[field].minimum));
        }
    }
    ASSERT_EQ(plugin->run(in.data(), left.data(), right.data(), 256, &many), V3_OK);
    for (int field = 0; field < kRecordValueCount; ++field)
        EXPECT_DOUBLE_EQ(plugin->normalized(v3_param_id(field)), 0.0) << field;
}

// Plain values and typed numbers beyond any float are held to the field's range, as any value
// beyond it is; in the range, a value rounds as its float does (4.45 s is the float
// 4.4499998, so 4.4 s).
TEST_F(Vst3Plugin, HugePlainValuesAndTextsAreHeldToTheRange)
{
    auto plugin = make();
    v3_edit_controller** controller = plugin->controller;
    const int decay = fieldOf(&ProgramRecord::decayTime);
    const int input = fieldOf(&ProgramRecord::inputLevel);
    const int diffusion = fieldOf(&ProgramRecord::diffusion);
    struct Case {
        int field;
        double plain;
        const char* text;
        std::int32_t stored;
    };
    // Each row goes through two doors, the plain number and the typed text, with or without its
    // unit, and both must give the same stored value. 1e39 is just past the largest float, about
    // 3.4e38, while 4.45 s falls between the steps 44 and 45 and has to come out as 44.
    const Case cases[] = {
        {decay, 1e300, "1e300", 200},
        {decay, -1e300, "-1e300 s", 0},
        {input, 1e300, "1e300 dB", kGainCeilingDb},
        {input, -1e300, "-1e300", kLevelFloorDb},
        {diffusion, 1e39, "1e39", 25},
        {diffusion, -1e39, "-1e39", -25},
        {decay, 4.45, "4.45 s", 44},
        {decay, 20.0, "20", 200},
    };
    for (const Case& c : cases) {
        const v3_param_id id = v3_param_id(c.field);
        EXPECT_DOUBLE_EQ(v3_cpp_obj(controller)->plain_parameter_to_normalised(controller, id, c.plain),
                         normalized(c.field, c.stored))
            << c.text;
        std::vector<std::int16_t> wide = utf16Of(c.text);
        double typed = -1.0;
        ASSERT_EQ(v3_cpp_obj(controller)->get_parameter_value_for_string(controller, id, wide.data(), &typed), V3_OK)
            << c.text;
        EXPECT_DOUBLE_EQ(typed, normalized(c.field, c.stored)) << c.text;
    }
    // A plain value that is not a number has no nearer end to be held to, so the field's default
    // is given.
    EXPECT_DOUBLE_EQ(
        v3_cpp_obj(controller)
            ->plain_parameter_to_normalised(controller, v3_param_id(decay), std::numeric_limits<double>::quiet_NaN()),
        normalized(decay, recordValue(kDefaultRecord, decay)));
}

// Refused setups are all tried on one instance, which must still accept a usual rate afterwards
// and make sound. The accepted rates each get a temporary instance of their own. 768000 is still
// accepted and 768001 is not.
TEST_F(Vst3Plugin, RefusesRatesTheEngineCannotRunAt)
{
    Vst3Instance plugin(module());
    for (double rate : {0.0, -44100.0, 10.0, 38.9, 768001.0, 1e9, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, 512, rate};
        EXPECT_EQ(v3_cpp_obj(plugin.processor)->setup_processing(plugin.processor, &setup), V3_FALSE) << rate;
    }
    // The rate is a good one here, so the refusal is due to the 64-bit sample size alone.
    v3_process_setup doubles{V3_REALTIME, V3_SAMPLE_64, 512, 44100.0};
    EXPECT_EQ(v3_cpp_obj(plugin.processor)->setup_processing(plugin.processor, &doubles), V3_FALSE);
    EXPECT_NE(v3_cpp_obj(plugin.processor)->setup_processing(plugin.processor, nullptr), V3_OK);
    for (double rate : {8000.0, 22050.0, 44100.0, 192000.0, 768000.0})
        EXPECT_EQ(Vst3Instance(module()).setup(rate), V3_OK) << rate;
    // Still running at the rate it had, with its sound.
    EXPECT_EQ(plugin.setup(44100.0), V3_OK);
    std::vector<float> in = testSignal(), l(kFrames), r(kFrames);
    plugin.run(in.data(), l.data(), r.data(), kFrames);
    EXPECT_NE(l[2000], 0.0f);
}

// Blocks without buffers, empty, longer than announced or of the wrong sample size: no crash,
// nothing but finite samples, silence where there is no input.
TEST_F(Vst3Plugin, HostileBlocksGetFiniteSound)
{
    auto plugin = std::make_unique<Vst3Instance>(module());
    // Announces blocks of at most 64 frames, which the calls below exceed on purpose.
    ASSERT_EQ(plugin->setup(44100.0, 64), V3_OK);
    EXPECT_NE(v3_cpp_obj(plugin->processor)->process(plugin->processor, nullptr), V3_OK);

    // Filled with 5 and not 0, so the silence checked below has to have been written by the
    // plug-in.
    std::vector<float> in = testSignal(), left(kFrames, 5.0f), right(kFrames, 5.0f);
    float* outputs[2] = {left.data(), right.data()};
    // Two ways for a bus to lack buffers: an array whose channel pointers are null, and no array
    // at all. Both still claim two channels, so the count alone says nothing about whether there
    // is memory behind it.
    float* noChannels[2] = {nullptr, nullptr};
    v3_audio_bus_buffers outBus{2, 0, {outputs}};
    v3_audio_bus_buffers emptyBus{2, 0, {noChannels}};
    v3_audio_bus_buffers nullBus{2, 0, {nullptr}};
    v3_process_data data{};
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.nframes = 512;
    EXPECT_EQ(plugin->process(data), V3_OK); // no buses at all
    data.num_input_buses = 1;
    data.num_output_buses = 1;
    data.inputs = &nullBus;
    data.outputs = &outBus;
    EXPECT_EQ(plugin->process(data), V3_OK); // no input: silence
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE(left[std::size_t(i)] == 0.0f && right[std::size_t(i)] == 0.0f);
    data.inputs = &emptyBus;
    data.outputs = &emptyBus;
    EXPECT_EQ(plugin->process(data), V3_OK);
    data.outputs = &nullBus;
    EXPECT_EQ(plugin->process(data), V3_OK);
    data.nframes = -5;
    EXPECT_EQ(plugin->process(data), V3_OK);
    // Set last, since unlike the missing buffers and the negative length before it, a wrong sample
    // size is answered with an error.
    data.symbolic_sample_size = V3_SAMPLE_64;
    EXPECT_NE(plugin->process(data), V3_OK);

    // Far more frames than announced, mono and stereo, and then an empty block.
    EXPECT_EQ(plugin->run(in.data(), left.data(), right.data(), kFrames), V3_OK);
    Stereo out{left, right};
    EXPECT_TRUE(out.finite());
    EXPECT_NE(left[3500], 0.0f);
    EXPECT_EQ(plugin->run(in.data(), left.data(), right.data(), kFrames, nullptr, in.data()), V3_OK);
    out = {left, right};
    EXPECT_TRUE(out.finite());
    EXPECT_EQ(plugin->run(in.data(), left.data(), right.data(), 0), V3_OK);

    // Before any setup, and in place: the input buffer is the left output.
    Vst3Instance unset(module());
    std::vector<float> shared = testSignal(), r1(kFrames);
    // Input and left output are one buffer, so each input sample has to be read before the output
    // overwrites it. The result must equal that of an instance set up at 44100 with separate
    // buffers, which also means an instance runs at that rate when no setup came first.
    EXPECT_EQ(unset.run(shared.data(), shared.data(), r1.data(), kFrames), V3_OK);
    auto apart = make(44100.0);
    std::vector<float> l2(kFrames), r2(kFrames);
    apart->run(in.data(), l2.data(), r2.data(), kFrames);
    EXPECT_EQ(shared, l2);
    EXPECT_EQ(r1, r2);
}

// The component and the interfaces asked of it are one counted object: any order of release.
TEST_F(Vst3Plugin, InterfacesShareOneCount)
{
    void* object = nullptr;
    v3_plugin_factory** factory = module().factory;
    // Created through the controller interface and then queried for the component, in contrast to
    // a host that starts from the component. Both pointers count on the same object, so the count
    // is 1 here and 2 after the query.
    ASSERT_EQ(v3_cpp_obj(factory)->create_instance(factory, kReverbClass, v3_edit_controller_iid, &object), V3_OK);
    auto** controller = static_cast<v3_edit_controller**>(object);
    v3_component** component = nullptr;
    ASSERT_EQ(v3_cpp_obj_query_interface(controller, v3_component_iid, &component), V3_OK);
    v3_tuid id{};
    EXPECT_EQ(v3_cpp_obj(component)->get_controller_class_id(component, id), V3_OK);
    EXPECT_TRUE(v3_tuid_match(id, kReverbClass));
    EXPECT_EQ(v3_cpp_obj_ref(component), 3u);
    // The controller's reference is given back, but its pointer stays usable below because the
    // component's two references keep the shared object alive.
    EXPECT_EQ(v3_cpp_obj_unref(controller), 2u);
    v3_plugin_view** view = v3_cpp_obj(controller)->create_view(controller, "editor");
    ASSERT_NE(view, nullptr);
    // Only the name "editor" gets a view; a refused name must add no reference, or the counts
    // below would be one too high.
    EXPECT_EQ(v3_cpp_obj(controller)->create_view(controller, "other"), nullptr);
    EXPECT_EQ(v3_cpp_obj_unref(component), 2u); // the view holds one
    EXPECT_EQ(v3_cpp_obj_unref(component), 1u);
    void* unknown = nullptr;
    const v3_tuid nothing = V3_ID(9, 9, 9, 9);
    // A refused query must also leave the pointer null, as a caller might otherwise release an
    // object it never got.
    EXPECT_EQ(v3_cpp_obj_query_interface(view, nothing, reinterpret_cast<void***>(&unknown)), V3_NO_INTERFACE);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(v3_cpp_obj_unref(view), 0u); // and the instance goes with it
}

} // namespace
