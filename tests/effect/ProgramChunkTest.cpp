// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk readers on their own: a chunk is read whole before anything is stored.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "effect/ProgramChunk.h"
#include "program/FactoryPrograms.h"

using namespace qo;

namespace {

std::unique_ptr<ProgramBank> bankOf(int firstProgram, const char* prefix)
{
    auto bank = std::make_unique<ProgramBank>();
    std::memset(bank.get(), 0, sizeof(ProgramBank));
    for (int i = 0; i < kBankProgramCount; ++i) {
        bank->programs[i] = kFactoryPrograms[(firstProgram + i) % kFactoryProgramCount];
        bank->programs[i].mix = 100;
        std::snprintf(bank->programNames[i], kProgramNameSize, "%s %d", prefix, i);
    }
    return bank;
}

bool sameBank(const ProgramBank& a, const ProgramBank& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every cut of a bank chunk, and every single bit flipped in it: each refused chunk leaves the
// bank byte for byte as it was.
TEST(ProgramChunk, ARefusedBankChunkChangesNothing)
{
    auto source = bankOf(4, "Loaded");
    std::vector<unsigned char> chunk(bankChunkSize(*source));
    writeBankChunk(*source, chunk.data());
    const auto snapshot = bankOf(0, "Kept");
    auto bank = bankOf(0, "Kept");

    for (std::size_t length = 0; length < chunk.size(); ++length) {
        ASSERT_FALSE(readBankChunk(chunk.data(), std::intptr_t(length), *bank, MixRule(true))) << length;
        ASSERT_TRUE(sameBank(*bank, *snapshot)) << length;
    }
    int refused = 0;
    for (std::size_t bit = 0; bit < chunk.size() * 8; ++bit) {
        std::vector<unsigned char> flipped = chunk;
        flipped[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
        if (!readBankChunk(flipped.data(), std::intptr_t(flipped.size()), *bank, MixRule(true))) {
            ++refused;
            ASSERT_TRUE(sameBank(*bank, *snapshot)) << bit;
        }
        *bank = *snapshot;
    }
    EXPECT_GT(refused, 0);
    ASSERT_TRUE(readBankChunk(chunk.data(), std::intptr_t(chunk.size()), *bank, MixRule(true)));
    std::vector<unsigned char> reread(bankChunkSize(*bank));
    writeBankChunk(*bank, reread.data());
    EXPECT_EQ(reread, chunk);
}

TEST(ProgramChunk, ARefusedPresetChunkChangesNothing)
{
    const ProgramRecord cathedral = kFactoryPrograms[14];
    std::vector<unsigned char> chunk(presetChunkSize(cathedral));
    writePresetChunk(cathedral, chunk.data());
    for (std::size_t cut = 1; cut < 16; ++cut) {
        // Inside the last entry's header or payload: it runs past the end.
        ProgramRecord record = kDefaultRecord;
        const std::size_t length = chunk.size() - (cut < 12 ? cut : 12 + cut);
        if (length <= 4)
            continue;
        EXPECT_FALSE(readPresetChunk(chunk.data(), std::intptr_t(length), record, MixRule(true))) << cut;
        EXPECT_EQ(std::memcmp(&record, &kDefaultRecord, sizeof record), 0) << cut;
    }
}

} // namespace
