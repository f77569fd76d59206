// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The CLAP plug-in as a host loads and drives it through clap_entry: its description, its sound
// against the VST2 replacing routine of the same build, parameter events at their sample, its
// state, and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "clap/ClapHost.h"
#include "effect/ChunkBytes.h"
#include "effect/FieldText.h"
#include "host/Vst2Replacing.h"
#include "program/FactoryPrograms.h"
#include "program/RecordFieldInfo.h"
#include "support/DoorRender.h"

using namespace qo;
using namespace qo::test;

namespace {

constexpr const char* kPluginId = "org.qo-reverb.QoReverb";
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Both plug-ins read the same settings file, which announces the replacing routine to VST2.
ClapLibrary& clapLibrary()
{
    // Called ahead of the static below, so that the binary is not loaded before the settings are
    // prepared. The load happens on the first call only, and all tests in this program share it.
    replacingSettings();
    static ClapLibrary loaded;
    return loaded;
}

// gtest makes a new fixture for each test, so the host's records start empty. The instances live
// in the test bodies and are gone before the host is.
class ClapDoor : public ::testing::Test {
protected:
    // An instance ready to process. Tests that need to choose a layout or load a state before
    // activation build a ClapPlugin themselves.
    std::unique_ptr<ClapPlugin> make(double rate = 44100.0, std::uint32_t maxFrames = 4096)
    {
        auto plugin = std::make_unique<ClapPlugin>(clapLibrary(), host);
        EXPECT_TRUE(plugin->activate(rate, maxFrames));
        return plugin;
    }
    // An instance's sound over the test signal in blocks of 256.
    static Stereo sound(ClapPlugin& p)
    {
        // The sound starts from whatever state the instance is in. Tests that compare two
        // instances with different pasts reset them first.
        return render({256},
                      [&](const float* in, float* l, float* r, std::uint32_t n, std::size_t) { p.run(in, l, r, n); });
    }
    // One host for all instances of a test, so its counts and lists add up over them.
    TestHost host;
};

// Goes through the factory by hand, where ClapPlugin would hide the refusals: an unknown factory,
// an index past the end, a null host, and an id that is wrong or null each get null.
TEST_F(ClapDoor, FactoryDescribesOnePluginAndMakesOnlyIt)
{
    const clap_plugin_factory_t* factory = clapLibrary().factory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(clapLibrary().entry->get_factory("clap.no-such-factory"), nullptr);
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    EXPECT_STREQ(d->id, kPluginId);
    EXPECT_STREQ(d->name, "Qo Reverb");
    EXPECT_STREQ(d->vendor, "Qo Reverb");
    EXPECT_STREQ(d->version, "1.5");
    std::vector<std::string> features;
    for (const char* const* f = d->features; *f != nullptr; ++f)
        features.push_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "reverb", "stereo", "mono"}));

    EXPECT_EQ(factory->create_plugin(factory, nullptr, kPluginId), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, &host.host, "org.qo-reverb.Other"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, &host.host, nullptr), nullptr);
    const clap_plugin_t* plugin = factory->create_plugin(factory, &host.host, kPluginId);
    ASSERT_NE(plugin, nullptr);
    // The very same descriptor as the factory's, not an equal copy.
    EXPECT_EQ(plugin->desc, d);
    EXPECT_EQ(plugin->get_extension(plugin, "clap.no-such-extension"), nullptr);
    plugin->destroy(plugin); // never initialised nor activated

    // A second init and its deinit leave the binary working for the first.
    ASSERT_TRUE(clapLibrary().entry->init(QO_CLAP_PATH));
    // The inner pair must not tear down what the library's own init set up, so an instance is made
    // and activated afterwards.
    clapLibrary().entry->deinit();
    ClapPlugin after(clapLibrary(), host);
    EXPECT_TRUE(after.activate(44100.0));
}

// Checks the two layouts as the host sees them, then their sound. The sound comparisons are exact,
// sample for sample.
TEST_F(ClapDoor, InputIsMonoOrAStereoPairHeardAsOne)
{
    ClapPlugin p(clapLibrary(), host);
    ASSERT_NE(p.ports, nullptr);
    ASSERT_NE(p.portConfigs, nullptr);
    // Describes the single port of one direction and checks that index 1 is refused. It asks the
    // plug-in anew on each call, so it can be used again once the layout has changed.
    auto port = [&](bool isInput) {
        EXPECT_EQ(p.ports->count(p.plugin, isInput), 1u);
        clap_audio_port_info_t info{};
        EXPECT_TRUE(p.ports->get(p.plugin, 0, isInput, &info));
        EXPECT_FALSE(p.ports->get(p.plugin, 1, isInput, &info));
        // Masked, so that other flags on the port are left open.
        EXPECT_EQ(info.flags & CLAP_AUDIO_PORT_IS_MAIN, std::uint32_t(CLAP_AUDIO_PORT_IS_MAIN));
        return std::make_pair(info.channel_count, std::string(info.port_type));
    };
    EXPECT_EQ(port(true), std::make_pair(1u, std::string(CLAP_PORT_MONO)));
    EXPECT_EQ(port(false), std::make_pair(2u, std::string(CLAP_PORT_STEREO)));

    ASSERT_EQ(p.portConfigs->count(p.plugin), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        clap_audio_ports_config_t config{};
        ASSERT_TRUE(p.portConfigs->get(p.plugin, i, &config));
        EXPECT_EQ(config.id, i);
        EXPECT_TRUE(config.has_main_input && config.has_main_output);
        // Configuration 0 has one input channel and configuration 1 has two; the output is stereo
        // in both.
        EXPECT_EQ(config.main_input_channel_count, i + 1);
        EXPECT_EQ(config.main_output_channel_count, 2u);
    }
    // Id 2 is the first that does not exist.
    EXPECT_FALSE(p.portConfigs->select(p.plugin, 2));
    ASSERT_TRUE(p.portConfigs->select(p.plugin, 1));
    EXPECT_EQ(port(true), std::make_pair(2u, std::string(CLAP_PORT_STEREO)));
    // Announces 100 frames at most, so that the blocks of 1000 and 333 below are too long and have
    // to be cut.
    ASSERT_TRUE(p.activate(48000.0, 100));
    EXPECT_FALSE(p.portConfigs->select(p.plugin, 0)) << "the layout holds while active";

    // Both channels alike sound as the one channel; opposite channels as silence. Blocks longer
    // than the activation announced are heard in pieces of the announced length: the mono
    // instance gets the same pieces, as each call moves the engine's denormal offset along.
    const std::vector<float> signal = testSignal();
    // The blocks 1000, 0 and 333 as cut at 100: ten of 100, the empty one, then three of 100 and
    // one of 33. A change to the pattern below needs the same change here.
    const std::vector<std::uint32_t> pieces = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 0, 100, 100, 100, 33};
    ClapPlugin mono(clapLibrary(), host);
    // Activated with the default limit of 4096 frames, so its pieces reach the engine uncut.
    ASSERT_TRUE(mono.activate(48000.0));
    const Stereo pair = render({1000, 0, 333}, [&](const float* in, float* l, float* r, std::uint32_t n, std::size_t) {
        p.process({in, in}, l, r, n);
    });
    EXPECT_TRUE(pair == render(pieces, blockByBlock(mono)));

    // `summed` hears the signal on one channel and its negation on the other; `quiet` is a mono
    // instance fed zeros. The result is compared with that instance and not with zeros, so
    // whatever the engine gives out on silence is allowed for.
    ClapPlugin summed(clapLibrary(), host), quiet(clapLibrary(), host);
    ASSERT_TRUE(summed.portConfigs->select(summed.plugin, 1));
    ASSERT_TRUE(summed.activate(48000.0) && quiet.activate(48000.0));
    std::vector<float> negated(signal.size()), silence(signal.size(), 0.0f);
    std::transform(signal.begin(), signal.end(), negated.begin(), [](float x) { return -x; });
    const Stereo opposite = render(
        {512},
        [&](const float* in, float* l, float* r, std::uint32_t n, std::size_t) {
            // `in` points into `signal`, so the difference is the block's offset, and the same
            // offset into `negated` gives the matching samples. This holds because render() is
            // handed `signal` itself as its input.
            summed.process({in, negated.data() + (in - signal.data())}, l, r, n);
        },
        signal);
    EXPECT_TRUE(opposite == render({512}, blockByBlock(quiet), silence));
}

// Read in both directions: from value to text in `shown`, from text to value in `typed`.
struct ParamCase {
    int field;
    double value;
    const char* text;
};

// Holds the parameter list against the field table, then the text conversions in both directions.
// A parameter's id is its field's index, which is why plain numbers serve as ids in these tests.
TEST_F(ClapDoor, ParametersAreTheFieldsInTheirOwnUnits)
{
    ClapPlugin p(clapLibrary(), host);
    ASSERT_NE(p.params, nullptr);
    ASSERT_EQ(p.params->count(p.plugin), std::uint32_t(kRecordValueCount));
    const int decay = fieldOf(&ProgramRecord::decayTime);
    for (int field = 0; field < kRecordValueCount; ++field) {
        clap_param_info_t info{};
        ASSERT_TRUE(p.params->get_info(p.plugin, std::uint32_t(field), &info));
        const RecordFieldInfo& table = kRecordFieldInfo[field];
        EXPECT_EQ(info.id, clap_id(field));
        EXPECT_STREQ(info.name, table.label);
        EXPECT_STREQ(info.module, "");
        // The table holds stored whole numbers while the host sees units: a stored decay time of
        // 200 is 20 s. Both sides go through the same conversion, so exact equality is fair.
        EXPECT_EQ(info.min_value, unitsFromStored(field, table.minimum));
        EXPECT_EQ(info.max_value, unitsFromStored(field, table.maximum));
        EXPECT_EQ(info.default_value, unitsFromStored(field, recordValue(kDefaultRecord, field)));
        // A new instance starts on the defaults it announces.
        EXPECT_EQ(p.value(clap_id(field)), info.default_value);
        EXPECT_TRUE(info.flags & CLAP_PARAM_IS_AUTOMATABLE);
        // Stepped parameters take whole numbers only; the decay time steps in tenths.
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, field != decay) << field;
        const bool named = field == fieldOf(&ProgramRecord::roomShape) || field == fieldOf(&ProgramRecord::roomSize);
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_ENUM) != 0, named) << field;
        // No flag beyond these three may be set.
        EXPECT_EQ(info.flags & ~std::uint32_t(CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM),
                  0u);

        // Every stored value's text reads back as that value.
        for (std::int32_t stored = table.minimum; stored <= table.maximum; ++stored) {
            char text[64];
            ASSERT_TRUE(
                p.params->value_to_text(p.plugin, clap_id(field), unitsFromStored(field, stored), text, sizeof text));
            double back = 0.0;
            ASSERT_TRUE(p.params->text_to_value(p.plugin, clap_id(field), text, &back)) << text;
            EXPECT_EQ(back, unitsFromStored(field, stored)) << field << " " << text;
        }
    }
    // The count itself is the first index, and the first id, that does not exist.
    clap_param_info_t info{};
    EXPECT_FALSE(p.params->get_info(p.plugin, kRecordValueCount, &info));
    double v = 0.0;
    EXPECT_FALSE(p.params->get_value(p.plugin, kRecordValueCount, &v));

    // Numbers carry their field's unit where it has one, as in "25 %" and "-12 dB"; fields 11 and
    // 12 show names instead.
    const ParamCase shown[] = {{decay, 2.5, "2.5 s"},   {decay, 0.1, "0.1 s"}, {0, 25.0, "25 %"},
                               {1, -12.0, "-12 dB"},    {11, 0.0, "round"},    {11, 2.0, "square"},
                               {12, 5.0, "XTRA LARGE"}, {16, -50.0, "-50 ms"}, {10, -25.0, "-25"}};
    for (const ParamCase& c : shown) {
        char text[64];
        ASSERT_TRUE(p.params->value_to_text(p.plugin, clap_id(c.field), c.value, text, sizeof text));
        EXPECT_STREQ(text, c.text);
    }
    // Typed text: a name in any case, a number with or without the unit, rounded to a step and
    // held to the range.
    const ParamCase typed[] = {{decay, 3.0, "3"},     {decay, 1.2, " 1.23 s "}, {decay, 20.0, "99 s"},
                               {11, 1.0, "CURVED"},   {12, 5.0, "xtra-large"},  {12, 8.0, "8"},
                               {1, -70.0, "-100 dB"}, {0, 100.0, "250%"},       {17, 7.0, "7.4"}};
    for (const ParamCase& c : typed) {
        double value = -1.0;
        ASSERT_TRUE(p.params->text_to_value(p.plugin, clap_id(c.field), c.text, &value)) << c.text;
        // The expected number passes through float because the plug-in's units do: 1.2 comes back
        // as the float nearest to it, about 1.20000005, which is not equal to the double 1.2.
        EXPECT_EQ(value, double(float(c.value))) << c.text;
    }
    // Nothing, a word, another field's unit, and two words that C's number parsing would accept.
    for (const char* refused : {"", "loud", "2.5 dB", "nan", "inf"}) {
        double value = -1.0;
        EXPECT_FALSE(p.params->text_to_value(p.plugin, clap_id(decay), refused, &value)) << refused;
        // A refusal leaves the caller's value as it was.
        EXPECT_EQ(value, -1.0);
    }
    // Room for three characters and the terminator: "XTRA LARGE" is cut to "XTR" and the call
    // still succeeds.
    char small[4];
    EXPECT_TRUE(p.params->value_to_text(p.plugin, 12, 5.0, small, sizeof small));
    EXPECT_STREQ(small, "XTR");
    EXPECT_FALSE(p.params->value_to_text(p.plugin, 0, double(kNan), small, sizeof small));
    EXPECT_FALSE(p.params->value_to_text(p.plugin, 99, 1.0, small, sizeof small));
    // With a size of 0 there is not even room for the terminator, so the call is refused.
    EXPECT_FALSE(p.params->value_to_text(p.plugin, 0, 1.0, small, 0));
    EXPECT_FALSE(p.params->text_to_value(p.plugin, 99, "1", &v));
}

// Every factory program, at three rates and five block patterns, with a mix that varies by
// program: the CLAP instance loaded through its state and the VST2 replacing routine give the
// same bits.
TEST_F(ClapDoor, ProgramsSoundBitForBitAsTheVst2ReplacingRoutine)
{
    // The shared routine calls this to set up an instance for a program and a rate. The state is
    // loaded before activation, so the program is in place when processing starts.
    expectProgramsSoundAsTheVst2ReplacingRoutine<ClapPlugin>(
        [&](std::unique_ptr<ClapPlugin>& clap, int, const ProgramRecord& record, double rate) {
            clap = std::make_unique<ClapPlugin>(clapLibrary(), host);
            ASSERT_TRUE(clap->load(programBytes(record)));
            ASSERT_TRUE(clap->activate(rate));
        });
}

// Changes between blocks: as events at the block's start on one side, through setParameter on
// the other; room changes among them.
TEST_F(ClapDoor, EventsBetweenBlocksMatchVst2Parameters)
{
    // Once with blocks of one size, once with the last of the shared patterns.
    for (const auto& pattern : {std::vector<std::uint32_t>{64}, kBlockPatterns.back()}) {
        auto clap = make(48000.0);
        Vst2Replacing vst(48000.0);
        const Stereo a = render(pattern, [&](const float* in, float* l, float* r, std::uint32_t n, std::size_t block) {
            EventList events;
            // Hands over the changes due before this block. They are added at time 0, so they take
            // effect on its first sample, just as setField does between two blocks on the other
            // side.
            changesBefore(block,
                          [&](const Change& c) { events.value(clap_id(c.field), unitsFromStored(c.field, c.stored)); });
            clap->run(in, l, r, n, &events);
        });
        const Stereo b =
            render(pattern, changingBetweenBlocks(vst, [&](const Change& c) { vst.setField(c.field, c.stored); }));
        EXPECT_TRUE(a == b);
        for (const Change& c : kChangesBetweenBlocks) {
            // The final values are read for the one-size pattern only. The change of field 3 at
            // block 3 is left out because a later one replaces it.
            if (pattern.size() == 1 && (c.block != 3 || c.field != 3)) { // the decay time changes again at 41
                EXPECT_EQ(clap->value(clap_id(c.field)), unitsFromStored(c.field, c.stored)) << c.field;
            }
        }
    }
}

// An event inside a block: the samples before it are those of a block without it, and the
// whole block sounds as the VST2 routine with the block cut at the event.
TEST_F(ClapDoor, AnEventInsideABlockTakesEffectAtItsSample)
{
    // The event falls at sample 3 * 256 + 100 = 868 of the whole signal.
    constexpr std::size_t kBlock = 3;
    constexpr std::uint32_t kAt = 100;
    struct Case {
        int field;
        std::int32_t stored;
    };
    // Two fresh instances and a fresh VST2 plug-in for each field, so that no case hears the tail
    // of another.
    for (const Case& c : {Case{0, 80}, Case{2, -20}, Case{3, 90}, Case{12, 7}}) {
        auto withEvent = make(44100.0);
        auto without = make(44100.0);
        Vst2Replacing vst(44100.0);
        const Stereo a = render({256}, [&](const float* in, float* l, float* r, std::uint32_t n, std::size_t block) {
            EventList events;
            if (block == kBlock)
                events.value(clap_id(c.field), unitsFromStored(c.field, c.stored), kAt);
            withEvent->run(in, l, r, n, &events);
        });
        const Stereo b = render({256}, blockByBlock(*without));
        const Stereo v = render({256}, [&](const float* in, float* l, float* r, std::uint32_t n, std::size_t block) {
            if (block != kBlock)
                return vst.run(in, l, r, n);
            // The cut block: 100 samples, the change, then the remaining 156, with all three
            // pointers moved on by 100.
            vst.run(in, l, r, kAt);
            vst.setField(c.field, c.stored);
            vst.run(in + kAt, l + kAt, r + kAt, n - kAt);
        });
        const std::size_t at = kBlock * 256 + kAt;
        // Compares the first 868 samples bit by bit. A change that took effect too early would
        // show here.
        EXPECT_EQ(std::memcmp(a.left.data(), b.left.data(), at * sizeof(float)), 0) << c.field;
        EXPECT_EQ(std::memcmp(a.right.data(), b.right.data(), at * sizeof(float)), 0) << c.field;
        // The event must be heard at all, or the comparison above would also hold for a plug-in
        // that ignored it.
        EXPECT_FALSE(a == b) << c.field;
        EXPECT_TRUE(a == v) << c.field;
    }
}

// Follows a state through a whole round: program loaded, changed by events, saved, then loaded by
// an instance that never saw any of it.
TEST_F(ClapDoor, StateIsThePresetChunkAndComesBackInAFreshInstance)
{
    auto first = make(44100.0);
    ASSERT_TRUE(first->load(programBytes(kFactoryPrograms[14])));
    // One load tells the host once that values changed, and of nothing more.
    ASSERT_EQ(host.rescans, std::vector<clap_param_rescan_flags>{CLAP_PARAM_RESCAN_VALUES});
    EventList events;
    events.value(0, 40.0);
    events.value(1, -12.0);
    std::vector<float> silence(64, 0.0f), l(64), r(64);
    // A short silent block, only to carry the two events in.
    first->run(silence.data(), l.data(), r.data(), 64, &events);
    // What the saved bytes must describe: program 14 with its mix at 40 and its input level at
    // -12, the two events above.
    ProgramRecord expected = factoryWithMix(14, 40);
    expected.inputLevel = -12;
    const Bytes saved = first->save();
    EXPECT_EQ(saved, programBytes(expected));
    // A stream that takes a byte at a time gets the same bytes; one that fails gets none.
    WriteStream trickle({1});
    EXPECT_TRUE(first->state->save(first->plugin, &trickle.stream));
    EXPECT_EQ(trickle.bytes, saved);
    // Takes at most 4 bytes a call and fails once 10 are in, so at most 12 are kept before the -1.
    // save() has to report that failure.
    WriteStream failing({4, 10});
    EXPECT_FALSE(first->state->save(first->plugin, &failing.stream));

    ClapPlugin fresh(clapLibrary(), host);
    ASSERT_TRUE(fresh.load(saved, {3})); // three bytes a read
    EXPECT_EQ(fresh.save(), saved);
    EXPECT_EQ(fresh.value(0), 40.0);
    EXPECT_EQ(fresh.value(1), -12.0);
    ASSERT_TRUE(fresh.activate(44100.0));
    // The first instance has already processed a block. The reset puts it back to the start, where
    // the fresh one still is.
    first->plugin->reset(first->plugin);
    EXPECT_TRUE(sound(*first) == sound(fresh));
}

// The twin gets the same events but no bad state. Equal sound at the end shows that the refused
// loads left no trace, in the values or in the engine.
TEST_F(ClapDoor, BadStateIsRefusedAndTheInstanceKeepsItsSound)
{
    auto plugin = make();
    auto twin = make();
    EventList events;
    // Moves the decay time off its default, so that a refused load which fell back to the defaults
    // would be noticed.
    events.value(3, 4.0);
    std::vector<float> silence(16, 0.0f), l(16), r(16);
    for (ClapPlugin* p : {plugin.get(), twin.get()})
        p->run(silence.data(), l.data(), r.data(), 16, &events);
    const Bytes good = plugin->save();
    std::vector<std::pair<Bytes, StreamShape>> bad;
    // Adds one bad case: the bytes, and the way the stream delivers them.
    auto with = [&](Bytes bytes, StreamShape shape = {}) { bad.push_back({std::move(bytes), shape}); };
    with({});
    // One byte short; further down, `longer` is one byte too long. The length must match exactly.
    with({good.begin(), good.end() - 1});
    with({good.begin(), good.begin() + 100});
    Bytes longer = good;
    longer.push_back(0);
    with(longer);
    with(Bytes(100000, 0x41));
    Bytes mixOutOfRange = good;
    // 200 lies above the mix's maximum of 100. A value out of range refuses the whole state here,
    // where an event would be held to the range.
    mixOutOfRange[16] = 200; // the mix entry's value
    with(mixOutOfRange);
    Bytes header = good;
    header[0] = 1;
    with(header);
    const std::string foreign = "<?xml version=\"1.0\"?><state plugin=\"other\"><param id=\"0\" value=\"1\"/></state>";
    with(Bytes(foreign.begin(), foreign.end()));
    // Well formed, but a bank and not a single program.
    with(bankChunk({{"Default", programData(kDefaultValues, "Default")}}, 1));
    // The first call may hand over everything it is asked for; the -1 comes with the next one that
    // begins at byte 50 or later. An error in place of the stream's end must refuse even bytes
    // that are complete.
    with(good, {SIZE_MAX, 50});                        // fails midway
    with(good, {SIZE_MAX, 0});                         // fails at once
    with(programBytes(kFactoryPrograms[3]), {7, 200}); // a good program cut by an error
    // A fixed seed, so each run tries the same 200 blobs, of 0 to 399 bytes.
    std::minstd_rand random(7);
    for (int i = 0; i < 200; ++i) {
        Bytes blob(random() % 400);
        for (auto& b : blob)
            b = static_cast<unsigned char>(random());
        with(blob);
    }
    host.rescans.clear();
    for (const auto& [bytes, shape] : bad) {
        EXPECT_FALSE(plugin->load(bytes, shape)) << bytes.size();
        // Checked after each case, so a failure points at the state that caused it.
        ASSERT_EQ(plugin->save(), good);
    }
    // The host must not be told of changes that did not happen.
    EXPECT_TRUE(host.rescans.empty());
    EXPECT_FALSE(plugin->state->load(plugin->plugin, nullptr));
    EXPECT_FALSE(plugin->state->save(plugin->plugin, nullptr));
    // Both are reset, so that the comparison starts from the same point.
    plugin->plugin->reset(plugin->plugin);
    twin->plugin->reset(twin->plugin);
    EXPECT_TRUE(sound(*plugin) == sound(*twin));
}

// Values and typed numbers beyond any float are held to the field's range, as any value beyond
// it is; in the range, a value rounds as its float does (4.45 s is the float 4.4499998, so 4.4 s).
TEST_F(ClapDoor, HugeValuesAndTextsAreHeldToTheRange)
{
    auto plugin = make();
    const int decay = fieldOf(&ProgramRecord::decayTime);
    const int input = fieldOf(&ProgramRecord::inputLevel);
    const int diffusion = fieldOf(&ProgramRecord::diffusion);
    struct Case {
        int field;
        double value;
        const char* text;
        std::int32_t stored;
    };
    // The last column is the stored number that the value and the text must both end on, in tenths
    // of a second for the decay time. 1e39 is already beyond the largest float, about 3.4e38. 4.45
    // turns on the float: 4.4499998 * 10 is just under 44.5 and gives 44, while the double would
    // reach 44.5.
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
    std::vector<float> in = testSignal(), left(64), right(64);
    for (const Case& c : cases) {
        // Each case goes through three doors that must agree: typed text, shown text, and an event
        // in a block.
        const double expected = unitsFromStored(c.field, c.stored);
        double typed = -1.0;
        ASSERT_TRUE(plugin->params->text_to_value(plugin->plugin, clap_id(c.field), c.text, &typed)) << c.text;
        EXPECT_EQ(typed, expected) << c.text;
        char shown[64];
        char expectedText[64];
        ASSERT_TRUE(plugin->params->value_to_text(plugin->plugin, clap_id(c.field), c.value, shown, sizeof shown));
        // The expected text is made from the stored number, so this compares the plug-in's
        // rounding and not the wording.
        fieldText(c.field, c.stored, expectedText, sizeof expectedText);
        EXPECT_STREQ(shown, expectedText) << c.text;
        EventList events;
        events.value(clap_id(c.field), c.value, 0);
        plugin->run(in.data(), left.data(), right.data(), 64, &events);
        EXPECT_EQ(plugin->value(clap_id(c.field)), expected) << c.text;
    }
}

// Values beyond the range are held to it; a value that is not a number, an unknown id and an
// event that is not a parameter value change nothing.
TEST_F(ClapDoor, HostileValuesAreHeldOrIgnored)
{
    auto plugin = make();
    const float kInf = std::numeric_limits<float>::infinity();
    std::vector<float> in = testSignal(), left(kFrames), right(kFrames);
    // The order matters: -3.7 is the last finite value and NaN comes after it, which is what the
    // check below the loop relies on. 1e-40 is too small for a normal float and becomes a
    // subnormal one.
    for (double value : {double(kInf), -double(kInf), 1e300, -1e300, 1e-40, -3.7, double(kNan)}) {
        // All fields in one block, ten samples apart, so that the changes fall inside the block
        // and not only at its start.
        EventList events;
        for (int field = 0; field < kRecordValueCount; ++field)
            events.value(clap_id(field), value, std::uint32_t(field * 10));
        plugin->run(in.data(), left.data(), right.data(), kFrames, &events);
        for (int i = 0; i < kFrames; ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << value;
    }
    // The last finite value, -3.7, held or rounded; the NaN after it changed nothing.
    for (int field = 0; field < kRecordValueCount; ++field)
        EXPECT_EQ(plugin->value(clap_id(field)), unitsFromStored(field, storedFromUnits(field, -3.7f, 0))) << field;

    // The state before the strange events. Any of them taking effect, such as a mix of 90, would
    // show in the bytes saved afterwards.
    const Bytes before = plugin->save();
    EventList strange;
    // The first id past the fields, then the largest an id can hold.
    strange.value(kRecordValueCount, 1.0);
    strange.value(0xFFFFFFFFu, 1.0);
    strange.value(0, 90.0);
    // An event space other than the core one, where the same type number may mean something else.
    strange.events.back().header.space_id = 1;
    strange.value(0, 90.0);
    // A size of 8 is less than even the header's, so the event cannot hold a parameter value.
    strange.events.back().header.size = 8;
    strange.value(0, 90.0);
    // A modulation event: it has an id and an amount, but it must not move the parameter itself.
    strange.events.back().header.type = CLAP_EVENT_PARAM_MOD;
    plugin->run(in.data(), left.data(), right.data(), 64, &strange);
    // The same events through flush, which here gets no output list at all.
    plugin->params->flush(plugin->plugin, &strange.list, nullptr);
    EXPECT_EQ(plugin->save(), before);
}

// Accepted rates get a new instance each. The refused ones all go to a single instance, which must
// still activate normally afterwards.
TEST_F(ClapDoor, ActivatesAtTheHostsRatesAndRefusesOthers)
{
    for (double rate : {44100.0, 48000.0, 96000.0, 22050.0, 192000.0}) {
        ClapPlugin p(clapLibrary(), host);
        EXPECT_TRUE(p.activate(rate)) << rate;
    }
    ClapPlugin p(clapLibrary(), host);
    // Calls the plug-in's own function, as the helper would go on to start processing if a rate
    // were wrongly accepted. The list has zero, a negative, rates too low and too high, and values
    // that are no finite number.
    for (double rate : {0.0, -44100.0, 10.0, 1e7, 1e9, double(kNan), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(p.plugin->activate(p.plugin, rate, 1, 512)) << rate;
    EXPECT_FALSE(p.plugin->start_processing(p.plugin)) << "not active";
    std::vector<float> in(64, 0.1f), l(64, 3.0f), r(64, 3.0f);
    // Processing without activation is an error, not a crash.
    EXPECT_EQ(p.run(in.data(), l.data(), r.data(), 64), CLAP_PROCESS_ERROR);
    EXPECT_TRUE(p.activate(44100.0));
    // The refusal leaves the running activation alone: the next block is processed normally.
    EXPECT_FALSE(p.plugin->activate(p.plugin, 48000.0, 1, 512)) << "already active";
    EXPECT_EQ(p.run(in.data(), l.data(), r.data(), 64), CLAP_PROCESS_CONTINUE);
}

// Blocks a careless host sends: no buffers, no channels, no frames, more frames than it
// announced, events past the block's end or out of order. No crash, only finite samples.
TEST_F(ClapDoor, HostileBlocksGetFiniteSound)
{
    // Both layouts, as each reads its input in its own way.
    for (clap_id layout : {0u, 1u}) {
        ClapPlugin p(clapLibrary(), host);
        ASSERT_TRUE(p.portConfigs->select(p.plugin, layout));
        // Announces 64 frames, so the blocks of 512, 65 and kFrames below all exceed it.
        ASSERT_TRUE(p.activate(44100.0, 64));
        // All zero but the frame count: no buffers and no event lists either.
        clap_process_t block{};
        block.frames_count = 512;
        EXPECT_EQ(p.plugin->process(p.plugin, &block), CLAP_PROCESS_CONTINUE);
        EXPECT_EQ(p.plugin->process(p.plugin, nullptr), CLAP_PROCESS_ERROR);
        // Filled with 5 so that a sample the plug-in did not write cannot pass for silence.
        std::vector<float> out(kFrames, 5.0f), right(kFrames, 5.0f);
        float* outs[2] = {out.data(), right.data()};
        // `empty` is an input port that exists but has no channels.
        clap_audio_buffer_t output{outs, nullptr, 2, 0, 0}, empty{nullptr, nullptr, 0, 0, 0};
        block.audio_outputs = &output;
        block.audio_outputs_count = 1;
        block.audio_inputs = &empty;
        block.audio_inputs_count = 1;
        EXPECT_EQ(p.plugin->process(p.plugin, &block), CLAP_PROCESS_CONTINUE);
        for (std::uint32_t i = 0; i < block.frames_count; ++i)
            ASSERT_EQ(out[i], 0.0f) << "no input: silence";

        const std::vector<float> signal = testSignal();
        // No frames, one, one more than announced, and the whole signal.
        for (std::uint32_t frames : {0u, 1u, 65u, std::uint32_t(kFrames)}) {
            EventList late;
            // The first event lies before the second in the list but later in time, and the last
            // is 100 samples past the block's end.
            late.value(3, 9.0, 5000);
            late.value(2, -3.0, 2);
            late.value(0, 50.0, frames + 100);
            // Two channels go in under both layouts, so the mono one gets a channel more than it
            // announced.
            p.process({signal.data(), signal.data()}, out.data(), right.data(), frames, &late);
            for (std::uint32_t i = 0; i < frames; ++i)
                ASSERT_TRUE(std::isfinite(out[i]) && std::isfinite(right[i])) << frames;
        }
        // An event past the block's end is not lost: the mix has its value after the block.
        EXPECT_EQ(p.value(0), 50.0);
        // In place: the input is the left output.
        std::vector<float> shared = signal, l2(kFrames), r1(kFrames), r2(kFrames);
        // `one` writes its left output over its input while `two` has separate buffers. Equal
        // results show that no input sample is overwritten before it has been read.
        ClapPlugin one(clapLibrary(), host), two(clapLibrary(), host);
        ASSERT_TRUE(one.activate(44100.0) && two.activate(44100.0));
        one.run(shared.data(), shared.data(), r1.data(), kFrames);
        two.run(signal.data(), l2.data(), r2.data(), kFrames);
        EXPECT_EQ(shared, l2);
        EXPECT_EQ(r1, r2);
    }
}

// A host with the thread check: calls on the wrong thread are refused, not run.
TEST_F(ClapDoor, CallsOnTheWrongThreadAreRefused)
{
    // Set before the instance is made, so that the extension is there whenever the plug-in asks
    // for it.
    host.offersThreadCheck = true;
    ClapPlugin p(clapLibrary(), host);
    host.onMainThread = false;
    EXPECT_FALSE(p.plugin->activate(p.plugin, 44100.0, 1, 512));
    // A refused count is 0, as if there were no parameters.
    EXPECT_EQ(p.params->count(p.plugin), 0u);
    EXPECT_FALSE(p.load(programBytes(kFactoryPrograms[5])));
    EventList events;
    events.value(0, 75.0);
    // While the plug-in is inactive, flush belongs to the main thread, so the mix event must not
    // be taken.
    p.params->flush(p.plugin, &events.list, nullptr);
    // Turned back on before the value is read, as get_value is a main-thread call itself. 25 is
    // the default mix.
    host.onMainThread = true;
    EXPECT_EQ(p.value(0), 25.0);

    ASSERT_TRUE(p.plugin->activate(p.plugin, 44100.0, 1, 512));
    // Activated without the helper, which would have started processing as well. The flag is set
    // by hand so that the destructor deactivates.
    p.active = true;
    host.onAudioThread = false;
    EXPECT_FALSE(p.plugin->start_processing(p.plugin));
    std::vector<float> in(64, 0.1f), l(64, 3.0f), r(64, 3.0f);
    EXPECT_EQ(p.run(in.data(), l.data(), r.data(), 64, &events), CLAP_PROCESS_ERROR);
    // A refused block leaves the output buffers alone, and the event in it is not applied either.
    EXPECT_EQ(l[0], 3.0f);
    EXPECT_EQ(p.value(0), 25.0);
    host.onAudioThread = true;
    // Now only the audio thread's flag holds, which has to be enough for starting and processing.
    host.onMainThread = false;
    ASSERT_TRUE(p.plugin->start_processing(p.plugin));
    p.processing = true;
    EXPECT_EQ(p.run(in.data(), l.data(), r.data(), 64, &events), CLAP_PROCESS_CONTINUE);
    host.onMainThread = true;
    EXPECT_EQ(p.value(0), 75.0);
}

// The tail is checked against bounds and not an exact length, as it also depends on how the
// slowest band falls.
TEST_F(ClapDoor, TailFollowsTheDecayTimeAndThereIsNoLatency)
{
    auto p = make(48000.0);
    const auto* tail = p->extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    const auto* latency = p->extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    ASSERT_NE(tail, nullptr);
    ASSERT_NE(latency, nullptr);
    EXPECT_EQ(latency->get(p->plugin), 0u);
    // Until the slowest band has fallen 96 dB, following the decay time.
    EXPECT_GT(tail->get(p->plugin), 2.5 * 1.6 * 48000);
    EXPECT_LT(tail->get(p->plugin), 2.5 * 4.0 * 48000);
    EventList events;
    events.value(3, 12.3);
    // The new length holds as soon as flush returns, before any block: more than 12.3 * 1.6 *
    // 48000 = 944640 samples.
    p->params->flush(p->plugin, &events.list, nullptr);
    EXPECT_GT(tail->get(p->plugin), 12.3 * 1.6 * 48000);

    // The host hears of a new length from the next block, once, and of nothing else.
    std::vector<float> in(64, 0.0f), left(64), right(64);
    p->run(in.data(), left.data(), right.data(), 64);
    // A second block with nothing new: the count must stay at 1.
    p->run(in.data(), left.data(), right.data(), 64);
    EXPECT_EQ(host.tailChanges, 1);
    EventList mix;
    // The mix has no part in the tail's length, so the host is not told again.
    mix.value(0, 40.0);
    p->run(in.data(), left.data(), right.data(), 64, &mix);
    EXPECT_EQ(host.tailChanges, 1);
    EventList decay;
    // A decay time changed inside a block is told to the host with that same block.
    decay.value(3, 2.0, 10);
    p->run(in.data(), left.data(), right.data(), 64, &decay);
    EXPECT_EQ(host.tailChanges, 2);
}

} // namespace
