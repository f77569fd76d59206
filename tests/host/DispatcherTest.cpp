// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatcher table of the host layer, on an effect that records what reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/EditorBase.h"
#include "host/EffectBase.h"

using namespace qo;

namespace {

// Sends opcodes through the dispatcher pointer of an effect's own record and checks both the
// answers and the overrides they reach. The probe logs program, rate, mains and chunk-setting
// calls as text in order of arrival, so one comparison of the list proves what was forwarded and
// what was held back. Level and block size pass through plain fields instead, and destruction goes
// into a static count that outlives the object. A second probe counts editor updates. Each test
// makes its own effect, so its log starts empty.
class ProbeEffect : public EffectBase {
public:
    // No host callback, 16 programs and 21 parameters; the tests probe both sides of these limits,
    // such as programs 15 and 16.
    ProbeEffect() : EffectBase(nullptr, 16, 21) {}
    ~ProbeEffect() override { ++destroyed(); }
    static int& destroyed()
    {
        static int count = 0;
        return count;
    }

    void process(float**, float**, std::int32_t) override {}
    void setProgram(std::int32_t program) override
    {
        calls.push_back("setProgram " + std::to_string(program));
        // The base must still run: it keeps the current program that effGetProgram reads back.
        EffectBase::setProgram(program);
    }
    void setSampleRate(float rate) override { calls.push_back("rate " + std::to_string(rate)); }
    void suspend() override { calls.push_back("suspend"); }
    void resume() override { calls.push_back("resume"); }
    float getVu() override { return vu; }
    // Hands out its own address and a different size per kind, so a test can tell that the pointer
    // came through and which kind was asked for.
    std::int32_t getChunk(void** data, bool isPreset) override
    {
        *data = this;
        return isPreset ? 11 : 22;
    }
    std::int32_t setChunk(const void*, std::intptr_t size, bool isPreset) override
    {
        calls.push_back((isPreset ? "preset " : "bank ") + std::to_string(size));
        return 5;
    }

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr,
                           float opt = 0.0f)
    {
        return cEffect.dispatcher(&cEffect, opcode, index, value, ptr, opt);
    }
    void setBlockSize(std::int32_t size) override { blockSizeSeen = size; }
    void attach(EditorBase* editorObject) { setEditor(editorObject); }

    float vu = 0.0f;
    std::int32_t blockSizeSeen = 0;
    std::vector<std::string> calls;
};

class ProbeEditor : public EditorBase {
public:
    explicit ProbeEditor(EffectBase* effect) : EditorBase(effect) {}
    void update() override { ++updates; }
    int updates = 0;
};

TEST(Dispatcher, AnswersTheLevelScaledAndSaturated)
{
    ProbeEffect effect;
    struct Case {
        float vu;
        std::intptr_t answer;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // The scale is 32767 and the fraction is cut toward zero: 0.5 gives 16383.5, hence 16383, and
    // -0.5 gives -16383. Beyond the 32-bit range the answer sticks at the limit, and NaN becomes
    // 0.
    const Case cases[] = {{0.0f, 0},           {0.5f, 16383},          {1.0f, 32767},         {-0.5f, -16383},
                          {1.0e9f, INT32_MAX}, {-infinity, INT32_MIN}, {infinity, INT32_MAX}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        effect.vu = c.vu;
        EXPECT_EQ(effect.dispatch(effGetVu), c.answer) << c.vu;
    }
}

TEST(Dispatcher, ForwardsProgramsOnlyInsideTheBank)
{
    ProbeEffect effect;
    for (std::intptr_t program : {16, -1, 1000, 15, 0})
        effect.dispatch(effSetProgram, 0, program);
    EXPECT_EQ(effect.calls, (std::vector<std::string>{"setProgram 15", "setProgram 0"}));
    effect.dispatch(effSetProgram, 0, 7);
    EXPECT_EQ(effect.dispatch(effGetProgram), 7);
}

TEST(Dispatcher, DecodesRateBlockSizeMainsAndChunks)
{
    ProbeEffect effect;
    EXPECT_EQ(effect.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f), 0);
    EXPECT_EQ(effect.dispatch(effSetBlockSize, 0, 333), 0);
    EXPECT_EQ(effect.blockSizeSeen, 333);
    effect.dispatch(effMainsChanged, 0, 0);
    effect.dispatch(effMainsChanged, 0, 1);
    // Any value but 0 means on, so -7 logs a second "resume".
    effect.dispatch(effMainsChanged, 0, -7);
    void* data = nullptr;
    EXPECT_EQ(effect.dispatch(effGetChunk, 1, 0, &data), 11);
    EXPECT_EQ(data, &effect);
    EXPECT_EQ(effect.dispatch(effGetChunk, 0, 0, &data), 22);
    char block[4] = {};
    // The index picks the kind in the same way: 3 counts as a preset, 0 as the bank. The probe
    // logs the announced size without reading the block, so the 9 below need not match its 4
    // bytes.
    EXPECT_EQ(effect.dispatch(effSetChunk, 3, 4, block), 5);
    EXPECT_EQ(effect.dispatch(effSetChunk, 0, 9, block), 5);
    EXPECT_EQ(effect.calls,
              (std::vector<std::string>{"rate 48000.000000", "suspend", "resume", "resume", "preset 4", "bank 9"}));
}

TEST(Dispatcher, AnswersIdentityAndZeroForEverythingElse)
{
    ProbeEffect effect;
    for (std::int32_t index : {0, 1, -5}) {
        EXPECT_EQ(effect.dispatch(effIdentify, index, 99, &effect, 2.0f), fourCharCode('N', 'v', 'E', 'f'));
    }
    const std::int32_t silent[] = {effOpen,      effEditDraw, effEditMouse, effEditKey, effEditTop,
                                   effEditSleep, 25,          26,           1000,       -1};
    // The arguments are nonzero, so an answer of 0 cannot be an argument handed back.
    for (std::int32_t opcode : silent) {
        EXPECT_EQ(effect.dispatch(opcode, 1, 1, nullptr, 1.0f), 0) << opcode;
    }
    EXPECT_TRUE(effect.calls.empty());
}

TEST(Dispatcher, WritesEmptyParameterTexts)
{
    ProbeEffect effect;
    const std::int32_t textRequests[] = {effGetParamLabel, effGetParamDisplay, effGetParamName};
    for (std::int32_t opcode : textRequests) {
        for (std::int32_t index : {0, 20, 21, -1}) {
            // The old text shows that the terminator really is written, also for 21 and -1, which
            // lie outside the parameters.
            char text[64] = "stale";
            EXPECT_EQ(effect.dispatch(opcode, index, 0, text), 0);
            EXPECT_STREQ(text, "");
        }
    }
}

TEST(Dispatcher, NullBuffersAreIgnored)
{
    ProbeEffect effect;
    const std::int32_t withBuffers[] = {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                                        effGetParamName,   effGetChunk,       effSetChunk};
    for (std::int32_t opcode : withBuffers) {
        // The size of 4 is valid, so only the null pointer can stop effSetChunk. A forwarded
        // effGetChunk would answer 22.
        EXPECT_EQ(effect.dispatch(opcode, 0, 4, nullptr), 0) << opcode;
    }
    EXPECT_TRUE(effect.calls.empty());
}

TEST(Dispatcher, EditorRequestsNeedAnEditor)
{
    ProbeEffect effect;
    // A recognisable non-null marker that is only compared, never dereferenced: unchanged means
    // that nothing was written.
    ERect* rect = reinterpret_cast<ERect*>(&effect);
    EXPECT_EQ(effect.dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, reinterpret_cast<ERect*>(&effect));
    EXPECT_EQ(effect.dispatch(effEditOpen), 0);
    EXPECT_EQ(effect.dispatch(effEditClose), 0);
    EXPECT_EQ(effect.dispatch(effEditIdle), 0);
    EXPECT_EQ(effect.record()->flags & effFlagsHasEditor, 0);

    auto* editor = new ProbeEditor(&effect);
    effect.attach(editor);
    EXPECT_NE(effect.record()->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(effect.dispatch(effEditGetRect, 0, 0, &rect), 0);
    // Now the editor is asked and overwrites the marker, but it has no rectangle to offer, hence
    // null and the answer 0.
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(effect.dispatch(effEditOpen), 0);
    effect.dispatch(effEditIdle);
    // One posted update is worth one update at the next idle. Updating at every idle would count
    // 3, and a request that stayed pending would count 2.
    editor->postUpdate();
    effect.dispatch(effEditIdle);
    effect.dispatch(effEditIdle);
    EXPECT_EQ(editor->updates, 1);
}

TEST(Dispatcher, CloseThroughTheEntryPointDestroysTheEffect)
{
    // On the heap because effClose deletes it; neither the effect nor its record may be touched
    // after that call.
    auto* effect = new ProbeEffect;
    AEffect* record = effect->record();
    // The count covers every probe destroyed in this process, so only the difference means
    // anything.
    int before = ProbeEffect::destroyed();
    EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(ProbeEffect::destroyed(), before + 1);
}

TEST(Dispatcher, HostVersionOfAnEffectWithoutHostIsOne)
{
    ProbeEffect effect;
    EXPECT_EQ(effect.hostVersionQuery(), 1);
}

} // namespace
