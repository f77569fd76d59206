// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor in front of the real effect: edits reach the host as automation with the right
// index and value, and host changes come back through the refresh the bridge delivers.
#include "editor/EditorFixture.h"

#include "effect/SharedSettings.h"
#include "host/ReverbEffect.h"
#include "host/ScopedSettings.h"

#include <memory>

namespace qo::test {
namespace {

namespace Id = ControlId;

// Drives the editor window against a ReverbEffect created with a recording host callback, and
// checks traffic both ways. Edits made by control messages pass from the editor into the effect;
// the automation it then sends lands in a list shared by the whole file, and current() reads back
// the record the effect now holds. Host changes are made on the effect directly, and the test then
// hands the editor the resulting record. The editor works through a raw pointer to the effect, so
// it has to go first.
struct Automation {
    std::int32_t index;
    float value;
};
// At namespace scope because the callback is a plain function that makes no use of its effect
// argument; SetUp empties it so that one test's entries do not count in the next.
std::vector<Automation> automations;

std::intptr_t hostCallback(AEffect*, std::int32_t opcode, std::int32_t index, std::intptr_t, void*, float opt)
{
    if (opcode == audioMasterAutomate)
        automations.push_back({index, opt});
    return opcode == audioMasterVersion ? 2400 : 0;
}

class EffectEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        automations.clear();
        effect.reset(ReverbEffect::create(hostCallback));
        ASSERT_NE(effect, nullptr);
        EditorServices services;
        services.bitmaps = editorTestBitmap;
        // Reads answer when the question is asked, so a test sets it before the double-click.
        services.askValue = [this](const ValueQuestion&, ValueAnswer reply) { reply(answer); };
        editor = std::make_unique<EditorWindow>(*this->host, effect.get(), services);
    }
    void TearDown() override
    {
        // The effect belongs to this class and the editor to its base, so without this the effect
        // would be destroyed first and the editor left with a dangling pointer.
        editor.reset();
        SharedSettings::oldPresetHandling = 0;
    }

    ProgramRecord current()
    {
        ProgramRecord r{};
        effect->getProgramRecord(-1, &r);
        return r;
    }

    ScopedSettings settings;
    std::unique_ptr<ReverbEffect> effect;
};

TEST_F(EffectEditorTest, EditsAutomateTheirParameter)
{
    key(Id::InputSlider, VirtualKey::Left);
    ASSERT_EQ(automations.size(), 1u);
    EXPECT_EQ(automations[0].index, 1);
    // The parameter runs from 0 at 0 dB to 1 at -70 dB, so one step down is 1/70, about 0.0143.
    EXPECT_FLOAT_EQ(automations[0].value, -1 * -0.014285714f);
    EXPECT_EQ(current().inputLevel, -1);

    answer = 40.0f; // the default room (square, SMALL) has 15 ms: the offset becomes 25
    doubleClick(Id::PreDelayDisplay);
    EXPECT_EQ(automations.back().index, 17);
    // The parameter counts the offset from -50 over 150 steps: 25 gives 75/150 = 0.5.
    EXPECT_FLOAT_EQ(automations.back().value, float(25 + 50) * (1.0f / 150.0f));
    EXPECT_EQ(current().preDelayOffset, 25);

    // Emptied so that the size and positions below count the pad press alone, which sends two
    // automations, 8 before 6.
    automations.clear();
    press(Id::ColorPad, MessageType::LeftDown, {41, 42}, MouseFlag::Left);
    ASSERT_EQ(automations.size(), 2u);
    EXPECT_EQ(automations[0].index, 8);
    EXPECT_FLOAT_EQ(automations[0].value, 0.07f);
    EXPECT_EQ(automations[1].index, 6);
    EXPECT_FLOAT_EQ(automations[1].value, 0.0f);
}

TEST_F(EffectEditorTest, FactoryLoadKeepsTheLevelsInTheEffect)
{
    key(Id::OutputSlider, VirtualKey::Home); // -70 dB
    click(Id::ProgramButton);
    key(Id::ValueDial, VirtualKey::Up);
    const ProgramRecord r = current();
    EXPECT_STREQ(r.name, kFactoryPrograms[1].name);
    EXPECT_EQ(r.decayTime, kFactoryPrograms[1].decayTime);
    EXPECT_EQ(r.outputLevel, -70);
    EXPECT_EQ(r.mix, 100);
}

// The program menu's switch goes through the effect, which writes the settings file.
TEST_F(EffectEditorTest, OldPresetItemWritesTheSettingsFile)
{
    SharedSettings::oldPresetHandling = 0;
    // Queued before the click because the menu takes its answer when it is shown.
    system.queueMenuAnswer(1000);
    system.deliver(*editor->window(), Message::mouse(MessageType::LeftUp, {400, 235}, 0));
    EXPECT_EQ(SharedSettings::oldPresetHandling.load(), 1);
    EXPECT_NE(settings.read().find("OldPreset=1"), std::string::npos);
    system.queueMenuAnswer(1000);
    system.deliver(*editor->window(), Message::mouse(MessageType::LeftUp, {400, 235}, 0));
    EXPECT_EQ(SharedSettings::oldPresetHandling.load(), 0);
    EXPECT_NE(settings.read().find("OldPreset=0"), std::string::npos);
    // This menu was shown while the setting was still 1, so its item is checked although the
    // choice has since cleared it.
    EXPECT_TRUE(system.menusShown().back().item(kFactoryProgramCount + 1).checked);
}

// What the bridge does at the host's next idle after setParameter and setProgram.
TEST_F(EffectEditorTest, RefreshAfterHostChanges)
{
    key(Id::InputSlider, VirtualKey::Left); // an edit run: "**" and a snapshot
    const std::string number = probe().numberText();
    effect->setParameter(3, 0.5f); // decay 100
    effect->setParameter(1, 1.0f); // input -70 dB
    ProgramRecord r = current();
    static_cast<EditorView&>(*editor).refreshFromRecord(19, &r);
    EXPECT_EQ(working().decayTime, 100);
    EXPECT_EQ(controls().decayLine->text(), "Decay Time: 10.0 secs");
    EXPECT_EQ(controls().inputDisplay->text(), "-70dB");
    EXPECT_EQ(controls().inputSlider->index(), 0);
    EXPECT_EQ(probe().numberText(), number);
    EXPECT_EQ(probe().lastEdited(), 1);

    effect->setProgram(3);
    r = current();
    static_cast<EditorView&>(*editor).refreshFromRecord(-1, &r);
    EXPECT_EQ(working().decayTime, r.decayTime);
    EXPECT_EQ(working().inputLevel, r.inputLevel);
    EXPECT_EQ(working().mix, 100);
}

} // namespace
} // namespace qo::test
