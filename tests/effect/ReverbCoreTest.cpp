// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The format-neutral effect as the doors that hold it drive it: fields stored one by one, whole
// programs, saved program bytes, and the editor's link.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/ChunkBytes.h"
#include "effect/EditorLink.h"
#include "effect/ReverbCore.h"
#include "host/ScopedSettings.h"
#include "program/FactoryPrograms.h"
#include "program/PluginIdentity.h"

using namespace qo;

namespace {

std::unique_ptr<ReverbCore> makeCore()
{
    std::unique_ptr<ReverbCore> core = ReverbCore::create(MixRule(true));
    EXPECT_TRUE(core && core->startAt(48000.0));
    return core;
}

// Two seconds of the response to an impulse, both sides.
std::vector<float> impulseResponse(ReverbCore& core)
{
    const std::uint32_t frames = 96000;
    std::vector<float> input(frames, 0.0f), left(frames), right(frames);
    input[0] = 1.0f;
    core.resume();
    core.processReplace(input.data(), left.data(), right.data(), frames);
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

Bytes programBytes(const ReverbCore& core) { return core.chunk(true); }

class Core : public ::testing::Test {
protected:
    ScopedSettings settings;
};

// Field by field, every factory program sounds as the program loaded whole: a room set by a
// host brings its own early colour.
TEST_F(Core, FieldsStoredOneByOneSoundAsTheWholeProgram)
{
    for (const ProgramRecord& program : kFactoryPrograms) {
        auto whole = makeCore();
        whole->loadRecord(kWholeRecord, program);
        auto fields = makeCore();
        for (int field = kRecordValueCount - 1; field >= 0; --field)
            fields->storeField(field, recordValue(program, field));
        EXPECT_EQ(impulseResponse(*fields), impulseResponse(*whole)) << program.name;
    }
}

TEST_F(Core, TheMixIsHeldByTheRule)
{
    auto replacing = makeCore();
    replacing->storeField(0, 250);
    EXPECT_EQ(replacing->currentRecord().mix, 100);
    replacing->storeField(0, -3);
    EXPECT_EQ(replacing->currentRecord().mix, 0);
    auto adding = ReverbCore::create(MixRule(false));
    ProgramRecord record = kFactoryPrograms[3];
    record.mix = 20;
    adding->loadRecord(kWholeRecord, record);
    EXPECT_EQ(adding->currentRecord().mix, 100);
}

// Saved bytes come back whole, or not at all: anything but a program exactly as the effect
// writes one leaves the record and the sound as they were.
TEST_F(Core, SavedProgramsLoadWholeOrNotAtAll)
{
    auto saved = makeCore();
    saved->loadRecord(kWholeRecord, kFactoryPrograms[14]);
    const Bytes good = programBytes(*saved);

    Bytes truncated(good.begin(), good.end() - 3);
    Bytes longer = good;
    longer.push_back(0);
    Bytes foreign = good;
    setU32(foreign, 4, 99); // an entry id the effect never writes
    Bytes renamed = good;
    renamed[renamed.size() - 2] = 'X';
    const struct {
        const char* what;
        Bytes bytes;
        ProgramBytes answer;
    } cases[] = {
        {"empty", {}, ProgramBytes::wrongSize},
        {"truncated", truncated, ProgramBytes::runsPastEnd},
        {"a byte longer", longer, ProgramBytes::runsPastEnd},
        {"a foreign entry", foreign, ProgramBytes::notAsWritten},
        {"oversized", Bytes(4096, 0), ProgramBytes::wrongSize},
    };
    auto restored = makeCore();
    restored->storeField(fieldOf(&ProgramRecord::decayTime), 120);
    const Bytes before = programBytes(*restored);
    const std::vector<float> sound = impulseResponse(*restored);
    for (const auto& c : cases) {
        EXPECT_EQ(restored->restoreProgram(c.bytes.data(), c.bytes.size()), c.answer) << c.what;
        EXPECT_EQ(programBytes(*restored), before) << c.what;
    }
    EXPECT_EQ(impulseResponse(*restored), sound);

    EXPECT_EQ(restored->restoreProgram(renamed.data(), renamed.size()), ProgramBytes::loaded);
    EXPECT_EQ(restored->restoreProgram(good.data(), good.size()), ProgramBytes::loaded);
    EXPECT_EQ(programBytes(*restored), good);
    EXPECT_EQ(impulseResponse(*restored), impulseResponse(*saved));
}

// A rate is judged as the host gave it: a double just above the top is refused even though it
// rounds onto the top as a float.
TEST_F(Core, ARateJustAboveTheTopIsRefused)
{
    auto core = makeCore();
    const std::uint32_t tail = core->tailSamples();
    const double above = std::nextafter(double(kMaxSampleRate), 1.0e9);
    ASSERT_EQ(static_cast<float>(above), float(kMaxSampleRate));
    EXPECT_FALSE(core->startAt(above));
    EXPECT_EQ(core->tailSamples(), tail);
}

struct Edits : EditListener {
    void fieldEdited(int field) override { fields.push_back(field); }
    std::vector<int> fields;
};

struct ShownRecords : EditorView {
    void refreshFromRecord(std::int32_t index, const ProgramRecord* record) override
    {
        EXPECT_EQ(index, kWholeRecord);
        shown.push_back(*record);
    }
    std::vector<ProgramRecord> shown;
};

// The editor's edits are stored and each changed field told to the host; what the host
// changes shows on the editor's next timer, once.
TEST_F(Core, TheEditorLinkTellsTheHostAndShowsItsChanges)
{
    auto core = makeCore();
    Edits host;
    EditorLink link(*core, host);
    ShownRecords view;
    link.showChanges(view);
    ASSERT_EQ(view.shown.size(), 1u);

    ProgramRecord edited = core->currentRecord();
    edited.decayTime = 44;
    link.setFromEditor(kDecayTimeParameter, &edited);
    EXPECT_EQ(core->currentRecord().decayTime, 44);
    EXPECT_EQ(host.fields, std::vector<int>{fieldOf(&ProgramRecord::decayTime)});
    link.showChanges(view);
    EXPECT_EQ(view.shown.size(), 1u);

    host.fields.clear();
    ProgramRecord cathedral = kFactoryPrograms[14];
    cathedral.inputLevel = -30;
    link.setFromEditor(kWholeRecordExceptLevels, &cathedral);
    EXPECT_EQ(core->currentRecord().inputLevel, 0);
    EXPECT_STREQ(core->currentRecord().name, "Cathedral");
    std::vector<int> changed;
    for (int field = 0; field < kRecordValueCount; ++field) {
        if (field > 2 && recordValue(cathedral, field) != recordValue(edited, field))
            changed.push_back(field);
    }
    EXPECT_EQ(host.fields, changed);

    core->storeField(fieldOf(&ProgramRecord::roomSize), 1);
    link.showChanges(view);
    link.showChanges(view);
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown.back().roomSize, 1);
}

} // namespace
