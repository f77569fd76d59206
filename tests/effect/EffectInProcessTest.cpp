// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The effect object in the test's own process, for what a host cannot reach: the editor's
// side, the shared old preset switch between instances, the engine choice, and memory that
// runs out.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <memory_resource>
#include <new>
#include <vector>

#include "effect/ProcessorFamily.h"
#include "effect/SharedSettings.h"
#include "host/ReverbEffect.h"
#include "host/ScopedSettings.h"
#include "platform/MessageHub.h"
#include "program/FactoryPrograms.h"

using namespace qo;

namespace {

// One audioMasterAutomate call as the host callback received it: the parameter index and the value
// passed in opt.
struct Automation {
    std::int32_t index;
    float value;
};
// The host callback is a plain function with no pointer to a test, so its calls are collected in a
// function-local static. The list outlives each test, which is why SetUp empties it.
std::vector<Automation>& automations()
{
    static std::vector<Automation> calls;
    return calls;
}

// Stands in for the host. It records automation in call order, answers 2400 when asked for its
// version and 0 to every other opcode.
std::intptr_t host(AEffect*, std::int32_t opcode, std::int32_t index, std::intptr_t, void*, float opt)
{
    if (opcode == audioMasterAutomate)
        automations().push_back({index, opt});
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct EffectDeleter {
    void operator()(ReverbEffect* effect) const { delete effect; }
};
using Effect = std::unique_ptr<ReverbEffect, EffectDeleter>;

// Gives a null pointer when the memory resource runs out during construction; the last test counts
// on that. The effect must be destroyed before a memory resource passed in here, so declare the
// resource first.
Effect makeEffect(std::pmr::memory_resource* memory = std::pmr::new_delete_resource())
{
    return Effect(ReverbEffect::create(host, memory));
}

// Index -1 asks for the whole record, and the answer 1 says it was filled in. Any change made
// through the host or the editor can be checked this way.
ProgramRecord currentRecord(ReverbEffect& effect)
{
    ProgramRecord record{};
    EXPECT_EQ(effect.getProgramRecord(-1, &record), 1);
    return record;
}

// Feeds one input channel with a single 1.0 followed by silence, and returns the left output
// followed by the right, 2 * frames samples in all. frames must be at least 1. Nothing is reset
// here, so two effects can only be compared after the same history.
std::vector<float> render(ReverbEffect& effect, int frames)
{
    std::vector<float> input(frames, 0.0f), left(frames, 0.0f), right(frames, 0.0f);
    input[0] = 1.0f;
    float* inputs[1] = {input.data()};
    float* outputs[2] = {left.data(), right.data()};
    effect.process(inputs, outputs, frames);
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

class InProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the call list and the old preset switch are static, so a value left by an earlier
        // test would otherwise change the counts and flags checked here.
        automations().clear();
        SharedSettings::oldPresetHandling = 0;
    }
    void TearDown() override { SharedSettings::oldPresetHandling = 0; }

    ScopedSettings settings;
};

TEST_F(InProcess, EditorChangesStoreAndAutomate)
{
    Effect effect = makeEffect();
    ProgramRecord working = currentRecord(*effect);
    working.mix = 40;
    // The editor's road stores the mix as given, 40, where setParameter at the end of this test
    // turns the same request into 100.
    EXPECT_EQ(effect->setFromEditor(0, &working), 1);
    EXPECT_EQ(currentRecord(*effect).mix, 40);
    working.preDelayOffset = 25;
    effect->setFromEditor(17, &working);
    working.roomSize = 6;
    effect->setFromEditor(13, &working);
    ASSERT_EQ(automations().size(), 3u);
    EXPECT_EQ(automations()[0].index, 0);
    EXPECT_FLOAT_EQ(automations()[0].value, 0.4f);
    // An offset of 25 goes out as (25 + 50) / 150 = 0.5. The expectation multiplies by the
    // reciprocal and compares exactly, so it also pins the rounding of that form.
    EXPECT_EQ(automations()[1].value, 75.0f * (1.0f / 150.0f));
    EXPECT_FLOAT_EQ(automations()[2].value, 0.06f);
    // Indices without storage neither store nor automate.
    working.reverbLevel = -9;
    // The record now carries a reverbLevel of -9, so a store under one of these indices would show
    // up as something other than 0 below.
    for (int index : {4, 19, 20, 21})
        effect->setFromEditor(index, &working);
    EXPECT_EQ(automations().size(), 3u);
    EXPECT_EQ(currentRecord(*effect).reverbLevel, 0);
    // The host's path still forces the mix.
    effect->setParameter(0, 0.4f);
    EXPECT_EQ(currentRecord(*effect).mix, 100);
}

// A host that replaces: every road keeps the mix it is given, held to 0..100, and the editor
// is told the mix is live.
TEST_F(InProcess, AReplacingHostKeepsTheMix)
{
    // This effect is made before the setting is written and so shows the default rule; the one
    // under test is made after it.
    EXPECT_FALSE(makeEffect()->mixRule().live());
    settings.write("AnnounceReplacing=1\n");
    Effect effect = makeEffect();
    EXPECT_TRUE(effect->mixRule().live());
    effect->setParameter(0, 0.4f);
    EXPECT_EQ(currentRecord(*effect).mix, 40);
    // 2.5 would be a mix of 250 and is held to 100; -0.03 would be -3 and is held to 0.
    effect->setParameter(0, 2.5f);
    EXPECT_EQ(currentRecord(*effect).mix, 100);
    effect->setParameter(0, -0.03f);
    EXPECT_EQ(currentRecord(*effect).mix, 0);
    ProgramRecord loaded = kFactoryPrograms[14];
    loaded.mix = 62;
    effect->setFromEditor(-1, &loaded);
    EXPECT_EQ(currentRecord(*effect).mix, 62);
    ProgramRecord other = kFactoryPrograms[1];
    other.mix = 5;
    // With -2 the current mix of 62 wins over the record's 5, while the decay time of 12 shows
    // that the rest of the record did come in.
    effect->setFromEditor(-2, &other);
    EXPECT_EQ(currentRecord(*effect).mix, 62);
    EXPECT_EQ(currentRecord(*effect).decayTime, 12);
    void* chunk = nullptr;
    std::int32_t size = effect->getChunk(&chunk, true);
    // The chunk's bytes are copied out of the block the effect handed over, so the load below
    // works on memory the test owns.
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(chunk), static_cast<unsigned char*>(chunk) + size);
    Effect fresh = makeEffect();
    fresh->setChunk(bytes.data(), size, true);
    EXPECT_EQ(currentRecord(*fresh).mix, 62);
}

TEST_F(InProcess, WholeRecordsFromTheEditor)
{
    Effect effect = makeEffect();
    // The host-facing name is kept apart from the name inside the record: loading Cathedral
    // changes the record's name and leaves this one alone.
    effect->setProgramName("My hall");
    ProgramRecord working = currentRecord(*effect);
    working.inputLevel = -12;
    effect->setFromEditor(1, &working);
    // A factory load: the editor's working copy with its own mix and levels put back.
    ProgramRecord cathedral = kFactoryPrograms[14];
    ProgramRecord loaded = cathedral;
    loaded.mix = working.mix;
    loaded.inputLevel = working.inputLevel;
    loaded.outputLevel = working.outputLevel;
    effect->setFromEditor(-1, &loaded);
    ProgramRecord now = currentRecord(*effect);
    EXPECT_EQ(now.mix, 100);
    EXPECT_EQ(now.inputLevel, -12);
    EXPECT_EQ(now.decayTime, 60);
    EXPECT_EQ(now.roomShape, 0);
    EXPECT_EQ(now.roomSize, 7);
    EXPECT_STREQ(now.name, "Cathedral");
    char name[64];
    effect->getProgramName(name);
    EXPECT_STREQ(name, "My hall");
    // -2 keeps the current mix and levels whatever the record holds.
    ProgramRecord other = kFactoryPrograms[1];
    other.inputLevel = -50;
    effect->setFromEditor(-2, &other);
    now = currentRecord(*effect);
    EXPECT_EQ(now.inputLevel, -12);
    EXPECT_EQ(now.mix, 100);
    EXPECT_EQ(now.decayTime, 12);
    EXPECT_STREQ(now.name, "Bright Room");
    // The single entry comes from the input level change under index 1. Whole-record loads, -1 and
    // -2, send no automation.
    EXPECT_TRUE(automations().size() == 1u);
}

TEST_F(InProcess, OnlyTheWholeRecordIsHandedToTheEditor)
{
    Effect effect = makeEffect();
    ProgramRecord untouched{};
    // A non-zero fill makes a stray write visible, even one that writes zeros, when the refused
    // request is compared byte for byte.
    std::memset(&untouched, 0x5A, sizeof untouched);
    ProgramRecord destination = untouched;
    EXPECT_EQ(effect->getProgramRecord(0, &destination), 0);
    EXPECT_EQ(std::memcmp(&destination, &untouched, sizeof destination), 0);
    EXPECT_EQ(effect->getProgramRecord(-1, &destination), 1);
    EXPECT_EQ(destination.decayTime, 25);
}

TEST_F(InProcess, TheHostLevelIsTheLastLeftPeakTheEditorRead)
{
    Effect effect = makeEffect();
    AEffect* record = effect->record();
    render(*effect, 4000);
    // Starting from -1, which no peak can be, shows that all four levels were really written. The
    // impulse gives an input peak of exactly 1.0, and the second input reads 0 because only one
    // channel is fed.
    float inputs[2] = {-1, -1}, outputs[2] = {-1, -1};
    EXPECT_EQ(effect->readLevels(inputs, 2, outputs, 2), 1);
    EXPECT_EQ(inputs[0], 1.0f);
    EXPECT_EQ(inputs[1], 0.0f);
    EXPECT_GT(outputs[0], 0.0f);
    std::intptr_t level = record->dispatcher(record, effGetVu, 0, 0, nullptr, 0.0f);
    // The host's level is the left output peak times 32767, cut to a whole number. It is fixed
    // when the editor reads the meters, so the second render below does not move it.
    EXPECT_EQ(level, static_cast<std::int32_t>(static_cast<double>(outputs[0]) * 32767.0));
    render(*effect, 4000);
    EXPECT_EQ(record->dispatcher(record, effGetVu, 0, 0, nullptr, 0.0f), level);
    // Reading reset the meters.
    effect->readLevels(inputs, 2, outputs, 2);
    // The read before this one takes the peaks of the second render and clears them; this one
    // finds empty meters, which brings the host's level to 0 as well.
    effect->readLevels(inputs, 2, outputs, 2);
    EXPECT_EQ(outputs[0], 0.0f);
    EXPECT_EQ(record->dispatcher(record, effGetVu, 0, 0, nullptr, 0.0f), 0);
}

TEST_F(InProcess, TheOldPresetToggleReachesTheOtherInstances)
{
    Effect first = makeEffect();
    Effect second = makeEffect();
    // 39 is 7 + 32: turning old preset handling on clears that one bit, and turning it off sets it
    // again.
    EXPECT_EQ(first->record()->flags, 39);
    first->toggleOldPresetHandling();
    EXPECT_EQ(SharedSettings::oldPresetHandling, 1);
    EXPECT_EQ(first->record()->flags, 7);
    // The second instance was not touched directly; its flags change because the toggle is passed
    // on to the other instances.
    EXPECT_EQ(second->record()->flags, 7);
    EXPECT_EQ(settings.read(), "OldPreset=1\n");
    second->toggleOldPresetHandling();
    EXPECT_EQ(SharedSettings::oldPresetHandling, 0);
    EXPECT_EQ(first->record()->flags, 39);
    EXPECT_EQ(second->record()->flags, 39);
    EXPECT_EQ(settings.read(), "OldPreset=0\n");
    // Other messages are ignored.
    EXPECT_EQ(first->onServiceMessage(0, 2, 0, 1), 0);
    EXPECT_EQ(first->record()->flags, 39);
}

TEST_F(InProcess, ToggleFromTwoStoresThree)
{
    settings.write("Keep=1\nOldPreset=2\n");
    // The switch in memory is set by hand to match the file. Toggling 2 gives 3 rather than 0, the
    // flags stay at 7 because both values are non-zero, and the unrelated Keep line survives the
    // rewrite.
    SharedSettings::oldPresetHandling = 2;
    Effect effect = makeEffect();
    EXPECT_EQ(effect->record()->flags, 7);
    effect->toggleOldPresetHandling();
    EXPECT_EQ(SharedSettings::oldPresetHandling, 3);
    EXPECT_EQ(effect->record()->flags, 7);
    EXPECT_EQ(settings.read(), "Keep=1\nOldPreset=3\n");
}

TEST_F(InProcess, AnInstanceTheHubRefusedWorksAlone)
{
    Effect connected = makeEffect();
    // Refusal is switched on around this one construction only and must be switched off again,
    // since it is set on the hub and not on an instance.
    MessageHub::setRefusingConnections(true);
    Effect alone = makeEffect();
    MessageHub::setRefusingConnections(false);
    // The connected instance's toggle does not reach it.
    connected->toggleOldPresetHandling();
    EXPECT_EQ(alone->record()->flags, 39);
    // Its own toggle still works; it tells nobody.
    alone->toggleOldPresetHandling();
    // The shared switch went from 0 to 1 with the connected instance's toggle and back to 0 with
    // this one. So this instance works out 39 again, while the connected one, not told, still
    // shows 7.
    EXPECT_EQ(alone->record()->flags, 39);
    EXPECT_EQ(connected->record()->flags, 7);
    EXPECT_EQ(SharedSettings::oldPresetHandling, 0);
}

TEST_F(InProcess, AToggleThatCannotBeStoredStaysInMemory)
{
    // The settings path is itself a file, so nothing can be created beneath it and the store has
    // to fail.
    std::string blocked = settings.path + "/inner/settings";
    settings.write("OldPreset=0\n");
    setenv("QOREVERB_SETTINGS", blocked.c_str(), 1);
    Effect effect = makeEffect();
    effect->toggleOldPresetHandling();
    EXPECT_EQ(SharedSettings::oldPresetHandling, 1);
    EXPECT_EQ(effect->record()->flags, 7);
    setenv("QOREVERB_SETTINGS", settings.path.c_str(), 1);
    EXPECT_EQ(settings.read(), "OldPreset=0\n");
}

TEST_F(InProcess, TheEngineFollowsTheFamilyAndTheSwitch)
{
    struct Case {
        int family;
        int cpuSwitch;
        bool p6;
    };
    // The P6 engine needs a family above 5 and a switch of exactly 0; the -1 row shows that any
    // non-zero value, not just 1, turns it off.
    const Case cases[] = {{6, 0, true},  {6, 1, false}, {15, 0, true}, {15, -1, false},
                          {5, 0, false}, {5, 1, false}, {4, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(prefersP6Engine(c.family, c.cpuSwitch), c.p6);

    int family = processorFamily();
    EXPECT_GE(family, 0);
    EXPECT_LE(family, 15);
    EXPECT_EQ(choosesP6Engine(), family > 5);
    settings.write("CPUSwitch=1\n");
    // The choice follows the settings file at each call, with no effect made in between.
    EXPECT_FALSE(choosesP6Engine());
    settings.write("CPUSwitch=0\n");
    EXPECT_EQ(choosesP6Engine(), family > 5);
}

// Hands out `allowed` blocks, then refuses.
class RationedMemory : public std::pmr::memory_resource {
public:
    explicit RationedMemory(int allowed) : allowed(allowed) {}
    int allowed;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        // The allowance counts allocations made, not blocks held: freeing a block gives nothing
        // back. It is public so that a test can raise it while an effect is using the resource.
        if (allowed <= 0)
            throw std::bad_alloc();
        --allowed;
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

TEST_F(InProcess, MemoryThatRunsOutLeavesNoEffectAndTheOldRate)
{
    // Every shortfall during construction gives no effect (and, under the sanitizers, no leak).
    int needed = 0;
    // Tries 0, 1, 2 and so on blocks until construction succeeds, which leaves needed at the
    // smallest sufficient allowance. The limit of 1000 ends the loop if construction never
    // succeeds.
    for (;; ++needed) {
        RationedMemory memory(needed);
        Effect effect = makeEffect(&memory);
        if (effect != nullptr)
            break;
        ASSERT_LT(needed, 1000);
    }
    ASSERT_GT(needed, 0);

    // With exactly the needed number, construction uses up the allowance and every later
    // allocation fails until it is raised.
    RationedMemory memory(needed);
    Effect starved = makeEffect(&memory);
    ASSERT_NE(starved, nullptr);
    Effect reference = makeEffect();
    starved->setSampleRate(48000.0f); // the new lines cannot be had: it keeps 44100
    reference->setSampleRate(44100.0f);
    EXPECT_EQ(render(*starved, 5000), render(*reference, 5000));
    // Resuming while memory is still short must leave the old rate working. The reference is
    // resumed too, so that both keep the same history.
    starved->resume();
    reference->resume();
    EXPECT_EQ(render(*starved, 5000), render(*reference, 5000));
    memory.allowed = 1000;
    starved->resume(); // now the rate it was asked for can be had
    Effect at48 = makeEffect();
    at48->setSampleRate(48000.0f);
    // The comparison is with a new effect at 48000, so it also shows that nothing of the earlier
    // renders at 44100 is left after the resume.
    EXPECT_EQ(render(*starved, 5000), render(*at48, 5000));
}

} // namespace
