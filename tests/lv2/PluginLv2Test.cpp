// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 plug-in as a host finds and drives it through lilv: its description, its sound
// against the VST2 replacing routine of the same build, its state, and hostile input.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "effect/ChunkBytes.h"
#include "host/Vst2Replacing.h"
#include "lv2/Lv2Host.h"
#include "program/FactoryPrograms.h"
#include "program/RecordFieldInfo.h"
#include "support/DoorRender.h"

using namespace qo;
using namespace qo::test;

namespace {

std::vector<std::string> factoryNames()
{
    std::vector<std::string> names;
    for (const ProgramRecord& r : kFactoryPrograms)
        names.push_back(r.name);
    return names;
}

class Lv2Plugin : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the plug-in
    // pointer without checking it again.
    void SetUp() override { ASSERT_NE(Lv2World::get().plugin, nullptr) << "bundle not found on " << QO_LV2_PATH; }
};

TEST_F(Lv2Plugin, DescribesItsPortsAndPresetsFromTheCodesTables)
{
    Lv2World& w = Lv2World::get();
    // Fatal, because the lookups below go by port index and mean nothing if the count is off.
    ASSERT_EQ(lilv_plugin_get_num_ports(w.plugin), lv2port::kPortCount);
    for (int field = 0; field < kRecordValueCount; ++field) {
        const RecordFieldInfo& info = kRecordFieldInfo[field];
        const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, lv2port::ofField(field));
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(w.plugin, port)), info.name);
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(w.plugin, port, &def, &min, &max);
        // The description is in the units a user sees while the tables hold stored integers, so
        // default, minimum and maximum each go through unitsFromStored before they are compared.
        EXPECT_FLOAT_EQ(lilv_node_as_float(def), unitsFromStored(field, recordValue(kDefaultRecord, field)));
        EXPECT_FLOAT_EQ(lilv_node_as_float(min), unitsFromStored(field, info.minimum));
        EXPECT_FLOAT_EQ(lilv_node_as_float(max), unitsFromStored(field, info.maximum));
        // lilv hands over these three nodes, and the caller has to free them on each pass.
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
    }
    LilvScalePoints* shapes =
        lilv_port_get_scale_points(w.plugin, lilv_plugin_get_port_by_index(w.plugin, lv2port::ofField(11)));
    EXPECT_EQ(lilv_scale_points_size(shapes), 3u);
    lilv_scale_points_free(shapes);
    const std::vector<const LilvNode*> presets = w.presets(factoryNames());
    // The count catches a preset too many, and the loop below catches one that is missing or has
    // another name. Neither check is enough alone.
    EXPECT_EQ(w.presetCount(), std::size_t(kFactoryProgramCount));
    for (std::size_t i = 0; i < presets.size(); ++i)
        EXPECT_NE(presets[i], nullptr) << factoryNames()[i];
}

// What a host shows beside each control: a unit (the vocabulary's, or one of the bundle's own that
// says how to render it), or names for its values, each told apart from the others in one case;
// and the tail, which LV2 has no property for, in the plug-in's comment.
TEST_F(Lv2Plugin, EveryControlHasAUnitOrNamedValuesInOneCase)
{
    Lv2World& w = Lv2World::get();
    LilvNode* unit = lilv_new_uri(w.world, LV2_UNITS__unit);
    LilvNode* render = lilv_new_uri(w.world, LV2_UNITS__render);
    LilvNode* enumeration = lilv_new_uri(w.world, LV2_CORE__enumeration);
    for (int field = 0; field < kRecordValueCount; ++field) {
        const char* name = kRecordFieldInfo[field].name;
        const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, lv2port::ofField(field));
        LilvNodes* units = lilv_port_get_value(w.plugin, port, unit);
        LilvScalePoints* points = lilv_port_get_scale_points(w.plugin, port);
        const std::size_t pointCount = points != nullptr ? lilv_scale_points_size(points) : 0;
        EXPECT_TRUE(lilv_nodes_size(units) == 1 || pointCount > 0) << name;
        if (lilv_nodes_size(units) == 1) {
            const LilvNode* u = lilv_nodes_get_first(units);
            const bool vocabulary = std::string(lilv_node_as_uri(u)).rfind(LV2_UNITS_PREFIX, 0) == 0;
            LilvNode* format = lilv_world_get(w.world, u, render, nullptr);
            EXPECT_TRUE(vocabulary || format != nullptr) << name << ": a unit of our own says how to render it";
            lilv_node_free(format);
        }
        if (lilv_port_has_property(w.plugin, port, enumeration)) {
            EXPECT_EQ(pointCount, std::size_t(kRecordFieldInfo[field].maximum - kRecordFieldInfo[field].minimum + 1))
                << name << ": an enumeration names every value";
        }
        std::set<std::string> labels;
        LILV_FOREACH(scale_points, i, points)
        {
            const std::string label = lilv_node_as_string(lilv_scale_point_get_label(lilv_scale_points_get(points, i)));
            EXPECT_TRUE(labels.insert(label).second) << name << ": " << label << " twice";
            EXPECT_FALSE(std::islower((unsigned char)label[0])) << name << ": " << label;
            for (std::size_t k = 1; k < label.size(); ++k)
                EXPECT_FALSE(std::isupper((unsigned char)label[k]) && std::isupper((unsigned char)label[k - 1]))
                    << name << ": " << label;
        }
        lilv_scale_points_free(points);
        lilv_nodes_free(units);
    }
    lilv_node_free(enumeration);
    lilv_node_free(render);
    lilv_node_free(unit);
    for (const LilvPlugin* plugin : {w.plugin, w.stereoPlugin}) {
        LilvNode* comment = lilv_new_uri(w.world, LILV_NS_RDFS "comment");
        LilvNode* text = lilv_world_get(w.world, lilv_plugin_get_uri(plugin), comment, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(std::string(lilv_node_as_string(text)).find("fallen 96 dB"), std::string::npos);
        lilv_node_free(text);
        lilv_node_free(comment);
    }
}

// The stereo-input form: the mono form's ports at the same indices and symbols, a right input
// after them, the same presets and editor.
TEST_F(Lv2Plugin, StereoFormSharesThePortsPresetsAndEditorAndAddsARightInput)
{
    Lv2World& w = Lv2World::get();
    ASSERT_NE(w.stereoPlugin, nullptr);
    ASSERT_EQ(lilv_plugin_get_num_ports(w.stereoPlugin), lv2port::kStereoPortCount);
    for (std::uint32_t index = 0; index < lv2port::kPortCount; ++index) {
        const LilvNode* mono = lilv_port_get_symbol(w.plugin, lilv_plugin_get_port_by_index(w.plugin, index));
        const LilvNode* stereo =
            lilv_port_get_symbol(w.stereoPlugin, lilv_plugin_get_port_by_index(w.stereoPlugin, index));
        EXPECT_STREQ(lilv_node_as_string(stereo), lilv_node_as_string(mono)) << index;
    }
    const LilvPort* right = lilv_plugin_get_port_by_index(w.stereoPlugin, lv2port::kRightInput);
    LilvNode* audio = lilv_new_uri(w.world, LV2_CORE__AudioPort);
    LilvNode* input = lilv_new_uri(w.world, LV2_CORE__InputPort);
    EXPECT_TRUE(lilv_port_is_a(w.stereoPlugin, right, audio) && lilv_port_is_a(w.stereoPlugin, right, input));
    lilv_node_free(audio);
    lilv_node_free(input);
    const std::vector<const LilvNode*> presets = w.presets(factoryNames(), w.stereoPlugin);
    EXPECT_EQ(w.presetCount(), std::size_t(kFactoryProgramCount));
    for (std::size_t i = 0; i < presets.size(); ++i)
        EXPECT_NE(presets[i], nullptr) << factoryNames()[i];
    LilvUIs* uis = lilv_plugin_get_uis(w.stereoPlugin);
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(lilv_uis_get(uis, lilv_uis_begin(uis)))), kUiUri);
    lilv_uis_free(uis);
}

// The host's promise of its longest block, as the options feature carries it.
class BlockLengthPromise {
public:
    explicit BlockLengthPromise(std::int32_t frames) : frames(frames)
    {
        UridMap& uris = Lv2World::get().uris;
        options[0] = {
            LV2_OPTIONS_INSTANCE, 0, uris.map(LV2_BUF_SIZE__maxBlockLength), sizeof frames, uris.map(LV2_ATOM__Int),
            &this->frames};
    }
    const LV2_Feature* const* features() { return list; }

private:
    std::int32_t frames;
    LV2_Options_Option options[2] = {};
    LV2_Feature feature = {LV2_OPTIONS__options, options};
    const LV2_Feature* list[4] = {&Lv2World::get().mapFeature, &Lv2World::get().logFeature, &feature, nullptr};
};

// The stereo form hears (L + R) / 2: fed L = x, R = 0 it sounds as the mono form fed x / 2, fed
// L = R = x as the mono form fed x, bit for bit, whatever the host promises of its blocks (none,
// shorter than the blocks it runs, longer) and with a preset applied through the stereo form.
TEST_F(Lv2Plugin, StereoFormSoundsAsTheMonoFormFedTheMeanOfItsInputs)
{
    Lv2World& w = Lv2World::get();
    ASSERT_NE(w.stereoPlugin, nullptr);
    // The same preset resource either way; the world keeps one list of them at a time.
    const std::vector<const LilvNode*> presets = w.presets(factoryNames(), w.stereoPlugin);
    const struct {
        const char* what;
        bool rightIsLeft; // else the right input is silent
        float monoScale;
    } cases[] = {{"L = x, R = 0", false, 0.5f}, {"L = R = x", true, 1.0f}};
    for (std::int32_t promise : {0, 64, 100000}) {
        BlockLengthPromise options(promise);
        for (const auto& pattern : {kBlockPatterns[3], kBlockPatterns.back()}) {
            for (const auto& c : cases) {
                auto mono = Lv2Instance::make(48000.0);
                auto stereo = Lv2Instance::make(48000.0, w.stereoPlugin, promise > 0 ? options.features() : nullptr);
                ASSERT_NE(stereo, nullptr);
                for (Lv2Instance* i : {mono.get(), stereo.get()}) {
                    i->applyPreset(presets[6]);
                    i->setField(0, 100.0f); // the wet signal alone shows what the room hears
                    i->activate();
                }
                const Stereo a =
                    render(pattern, [&](const float* in, float* left, float* right, std::uint32_t n, std::size_t) {
                        std::vector<float> scaled(in, in + n);
                        for (float& v : scaled)
                            v *= c.monoScale;
                        mono->run(scaled.data(), left, right, n);
                    });
                const Stereo b =
                    render(pattern, [&](const float* in, float* left, float* right, std::uint32_t n, std::size_t) {
                        const std::vector<float> silence(n, 0.0f);
                        stereo->runStereo(in, c.rightIsLeft ? in : silence.data(), left, right, n);
                    });
                EXPECT_TRUE(a == b) << c.what << ", promise " << promise << ", blocks from " << pattern[0];
            }
        }
    }
}

// A host may hand the stereo form its inputs in its output buffers; each piece of a block longer
// than the summing buffer is read before its output is written.
TEST_F(Lv2Plugin, StereoFormRunsInPlaceAsApart)
{
    BlockLengthPromise options(64);
    auto inPlace = Lv2Instance::make(44100.0, Lv2World::get().stereoPlugin, options.features());
    auto apart = Lv2Instance::make(44100.0, Lv2World::get().stereoPlugin, options.features());
    const std::vector<float> left = testSignal();
    std::vector<float> right(left.rbegin(), left.rend());
    std::vector<float> sharedLeft = left, sharedRight = right, outLeft(kFrames), outRight(kFrames);
    inPlace->runStereo(sharedLeft.data(), sharedRight.data(), sharedLeft.data(), sharedRight.data(), kFrames);
    apart->runStereo(left.data(), right.data(), outLeft.data(), outRight.data(), kFrames);
    EXPECT_EQ(sharedLeft, outLeft);
    EXPECT_EQ(sharedRight, outRight);
}

// Without its right input the stereo form plays silence, as either form does without an input.
TEST_F(Lv2Plugin, StereoFormWithoutItsRightInputIsSilent)
{
    auto stereo = Lv2Instance::make(44100.0, Lv2World::get().stereoPlugin);
    ASSERT_NE(stereo, nullptr);
    std::vector<float> in = testSignal(), left(kFrames, 5.0f), right(kFrames, 5.0f);
    stereo->run(in.data(), left.data(), right.data(), kFrames);
    for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(left[i] == 0.0f && right[i] == 0.0f) << i;
}

TEST_F(Lv2Plugin, InstantiatesAtTheHostsRatesAndRefusesOthers)
{
    for (double rate : {44100.0, 48000.0, 96000.0, 22050.0, 192000.0})
        EXPECT_NE(Lv2Instance::make(rate), nullptr) << rate;
    // NaN needs its own case: each ordered comparison with it is false, so a check that only
    // rejects rates below or above a limit would let it through.
    for (double rate :
         {0.0, -44100.0, 10.0, 1e9, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(Lv2Instance::make(rate), nullptr) << rate;
}

// Every factory preset, at three rates and five block patterns: the LV2 instance and the VST2
// replacing routine give the same bits.
TEST_F(Lv2Plugin, PresetsSoundBitForBitAsTheVst2ReplacingRoutine)
{
    const std::vector<const LilvNode*> presets = Lv2World::get().presets(factoryNames());
    expectProgramsSoundAsTheVst2ReplacingRoutine<Lv2Instance>(
        [&](std::unique_ptr<Lv2Instance>& lv2, int program, const ProgramRecord& record, double rate) {
            lv2 = Lv2Instance::make(rate);
            ASSERT_NE(lv2, nullptr);
            lv2->applyPreset(presets[std::size_t(program)]);
            lv2->setField(0, float(record.mix));
            lv2->activate();
        });
}

// Changes between blocks: through the ports on one side, through setParameter on the other.
TEST_F(Lv2Plugin, ControlChangesBetweenBlocksMatchVst2Parameters)
{
    for (const auto& pattern : {std::vector<std::uint32_t>{64}, kBlockPatterns.back()}) {
        auto lv2 = Lv2Instance::make(48000.0);
        ASSERT_NE(lv2, nullptr);
        lv2->activate();
        Vst2Replacing vst(48000.0);
        const Stereo a = render(pattern, changingBetweenBlocks(*lv2, [&](const Change& c) {
                                    lv2->setField(c.field, unitsFromStored(c.field, c.stored));
                                }));
        const Stereo b =
            render(pattern, changingBetweenBlocks(vst, [&](const Change& c) { vst.setField(c.field, c.stored); }));
        EXPECT_TRUE(a == b);
    }
}

TEST_F(Lv2Plugin, StateIsThePresetChunkAndComesBackInAFreshInstance)
{
    const std::vector<const LilvNode*> presets = Lv2World::get().presets(factoryNames());
    auto first = Lv2Instance::make(44100.0);
    first->applyPreset(presets[14]); // Cathedral
    first->setField(0, 40.0f);
    first->setField(1, -12.0f);
    std::vector<float> silence(64, 0.0f), l(64), r(64);
    first->run(silence.data(), l.data(), r.data(), 64);
    StoredState saved;
    ASSERT_EQ(first->save(saved), LV2_STATE_SUCCESS);
    EXPECT_EQ(saved.type, Lv2World::get().uris.map(LV2_ATOM__Chunk));
    EXPECT_EQ(saved.key, Lv2World::get().uris.map(kProgramStateUri));
    ProgramRecord expected = factoryWithMix(14, 40);
    expected.inputLevel = -12;
    std::strcpy(expected.name, "Default"); // port values carry no name
    EXPECT_EQ(saved.bytes, presetChunk(programData(valuesOf(expected), expected.name)));

    // A fresh instance with its ports left at their defaults takes the whole program from the state.
    auto fresh = Lv2Instance::make(44100.0);
    ASSERT_EQ(fresh->restore(saved), LV2_STATE_SUCCESS);
    StoredState again;
    fresh->save(again);
    EXPECT_EQ(again.bytes, saved.bytes);
    first->activate();
    fresh->activate();
    const Stereo a = render({256}, blockByBlock(*first));
    const Stereo b = render({256}, blockByBlock(*fresh));
    EXPECT_TRUE(a == b);
}

TEST_F(Lv2Plugin, ForeignStateIsRefusedAndTheInstanceKeepsWorking)
{
    auto plugin = Lv2Instance::make(44100.0);
    auto twin = Lv2Instance::make(44100.0);
    for (auto* p : {plugin.get(), twin.get()})
        p->setField(3, 4.0f);
    StoredState good;
    ASSERT_EQ(plugin->save(good), LV2_STATE_SUCCESS);
    std::vector<StoredState> bad;
    auto with = [&](std::vector<unsigned char> bytes) {
        StoredState s = good;
        s.bytes = std::move(bytes);
        bad.push_back(s);
    };
    with({});
    with({good.bytes.begin(), good.bytes.end() - 1});
    with({good.bytes.begin(), good.bytes.begin() + 100});
    std::vector<unsigned char> longer = good.bytes;
    longer.push_back(0);
    with(longer);
    with(std::vector<unsigned char>(100000, 0x41));
    std::vector<unsigned char> mixOutOfRange = good.bytes;
    mixOutOfRange[16] = 200; // the mix entry's value
    with(mixOutOfRange);
    std::vector<unsigned char> header = good.bytes;
    header[0] = 1;
    with(header);
    std::minstd_rand random(7);
    for (int i = 0; i < 200; ++i) {
        std::vector<unsigned char> blob(random() % 400);
        for (auto& b : blob)
            b = static_cast<unsigned char>(random());
        with(blob);
    }
    StoredState wrongType = good;
    wrongType.type = Lv2World::get().uris.map(LV2_ATOM__String);
    bad.push_back(wrongType);
    for (StoredState& s : bad) {
        Lv2World::get().logged.clear();
        EXPECT_NE(plugin->restore(s), LV2_STATE_SUCCESS) << s.bytes.size();
        ASSERT_EQ(Lv2World::get().logged.size(), 1u);
        EXPECT_EQ(Lv2World::get().logged[0].rfind("Qo Reverb: saved program refused: ", 0), 0u);
        StoredState now;
        plugin->save(now);
        ASSERT_EQ(now.bytes, good.bytes);
    }
    // A state of port values alone (a preset) leaves the program as it is, without complaint.
    StoredState portsOnly = good;
    portsOnly.present = false;
    Lv2World::get().logged.clear();
    EXPECT_EQ(plugin->restore(portsOnly), LV2_STATE_SUCCESS);
    EXPECT_TRUE(Lv2World::get().logged.empty());
    const Stereo a = render({256}, blockByBlock(*plugin));
    const Stereo b = render({256}, blockByBlock(*twin));
    EXPECT_TRUE(a == b);
}

// Ports left unconnected or connected late, empty blocks, and control values beyond their
// ranges or not numbers: no crash, nothing but finite samples, and a NaN taken as the default.
TEST_F(Lv2Plugin, HostileHostsGetFiniteSound)
{
    // Goes to lilv directly to pass a null feature list. The unique_ptr frees the instance even
    // when an assertion ends the test early.
    auto plugin = std::unique_ptr<LilvInstance, void (*)(LilvInstance*)>(
        lilv_plugin_instantiate(Lv2World::get().plugin, 44100.0, nullptr), lilv_instance_free);
    ASSERT_NE(plugin, nullptr) << "a host without URID mapping still gets the sound";
    lilv_instance_activate(plugin.get());
    lilv_instance_run(plugin.get(), 512); // nothing connected
    // Filled with 5 so that the zeros expected below must have been written by the plug-in.
    std::vector<float> out(512, 5.0f);
    lilv_instance_connect_port(plugin.get(), lv2port::kLeftOutput, out.data());
    lilv_instance_run(plugin.get(), 512); // no input: silence on what is connected
    for (float v : out)
        ASSERT_EQ(v, 0.0f);

    auto lv2 = Lv2Instance::make(44100.0);
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // Besides NaN and the infinities: huge finite values, 1e-40, which is too small for a normal
    // float, and -3.7, which is negative and not whole.
    const float hostile[] = {kNan, kInf, -kInf, 1e30f, -1e30f, 1e-40f, -3.7f};
    std::vector<float> in = testSignal(), left(kFrames), right(kFrames);
    // One instance takes all the values in turn, so anything a bad value left in its buffers would
    // also show in the later rounds.
    for (float value : hostile) {
        for (int field = 0; field < kRecordValueCount; ++field)
            lv2->setField(field, value);
        lv2->run(in.data(), left.data(), right.data(), 0);
        lv2->run(in.data(), left.data(), right.data(), kFrames);
        for (int i = 0; i < kFrames; ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << value;
    }
    for (int field = 0; field < kRecordValueCount; ++field)
        lv2->setField(field, kNan);
    lv2->run(in.data(), left.data(), right.data(), 16);
    // The saved program shows what the plug-in made of the NaNs: it must equal the default record
    // byte for byte.
    StoredState nan;
    lv2->save(nan);
    EXPECT_EQ(nan.bytes, presetChunk(programData(valuesOf(kDefaultRecord), "Default")));
    // In place: the input buffer is the left output.
    std::vector<float> shared = testSignal(), apart = testSignal(), l2(kFrames), r1(kFrames), r2(kFrames);
    auto one = Lv2Instance::make(44100.0), two = Lv2Instance::make(44100.0);
    // LV2 lets a host pass one buffer as input and output. Each input sample must be read before
    // the left output overwrites it, or this result would differ from the run with separate
    // buffers.
    one->run(shared.data(), shared.data(), r1.data(), kFrames);
    two->run(apart.data(), l2.data(), r2.data(), kFrames);
    EXPECT_EQ(shared, l2);
    EXPECT_EQ(r1, r2);
}

TEST_F(Lv2Plugin, MetersFollowTheSound)
{
    auto lv2 = Lv2Instance::make(44100.0);
    std::vector<float> in(512, 0.0f), left(512), right(512);
    lv2->run(in.data(), left.data(), right.data(), 512);
    EXPECT_EQ(lv2->ports[lv2port::kInputMeter], 0.0f);
    in[10] = 0.5f;
    lv2->run(in.data(), left.data(), right.data(), 512);
    EXPECT_FLOAT_EQ(lv2->ports[lv2port::kInputMeter], 0.5f);
    // The impulse at frame 10 leaves 501 frames in the block, about 11 ms at this rate, within
    // which sound has to reach both outputs.
    EXPECT_GT(lv2->ports[lv2port::kLeftOutputMeter], 0.0f);
    EXPECT_GT(lv2->ports[lv2port::kRightOutputMeter], 0.0f);
}

} // namespace
