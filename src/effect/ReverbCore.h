// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The effect every plug-in format opens onto: the bank and its current program, the mix rule,
// storing a field and voicing it, program bytes in and out through the bounded readers, factory
// loads, the two audio routines, the sample rate and the levels. It knows no plug-in format;
// each door decodes its host's requests into these operations.
//
// Threads: the record operations may come from any thread at once, the audio thread among
// them; the bank is shared field by field (SharedRecord.h), so no read is torn and nothing
// waits. Each voicing runs on a copy of the record taken after its own change. The rate, resume
// and audio calls keep to the host's convention: no audio while the rate changes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

#include "effect/MixRule.h"
#include "effect/ProgramBank.h"

namespace qo {

class ReverbEngine;

// Told of every change of the current record that the editor should show: `index` is the
// parameter index that changed, kWholeRecord for a program change, kRefreshParameter for a
// loaded chunk. Called on the thread that made the change.
class RecordObserver {
public:
    virtual void recordChanged(std::int32_t index) = 0;

protected:
    ~RecordObserver() = default;
};

// How a state restore went: the program bytes are refused whole unless they read as a program
// exactly as this effect writes one.
enum class ProgramBytes { loaded, wrongSize, runsPastEnd, notAsWritten, noMemory };

class ReverbCore {
public:
    // The engine always runs one input into two outputs.
    static constexpr std::int32_t kInputs = 1;
    static constexpr std::int32_t kOutputs = 2;

    // Null when the engine cannot be made. Runs at 44100 Hz, program 0 voiced, until told a
    // rate. The engine takes its memory from `memory`, which must outlive the effect.
    static std::unique_ptr<ReverbCore>
    create(MixRule mixing, std::pmr::memory_resource* memory = std::pmr::new_delete_resource()) noexcept;
    ~ReverbCore();

    ReverbCore(const ReverbCore&) = delete;
    ReverbCore& operator=(const ReverbCore&) = delete;

    // Set once, before the effect is shared between threads.
    void setObserver(RecordObserver* observer) { this->observer = observer; }
    // Counts every change the observer is told of, for editors that look on a timer.
    std::uint32_t changeCount() const { return changes.load(std::memory_order_acquire); }

    MixRule mixRule() const { return mixing; }
    // A copy of the current program's record as it is now.
    ProgramRecord currentRecord() const;
    std::int32_t fieldValue(int field) const;
    std::int32_t currentProgram() const { return current.load(std::memory_order_acquire); }
    // Program 0..15's host-facing name: at most `limit` characters, NUL-terminated.
    void programName(std::int32_t program, char* name, int limit) const;
    void setProgramName(std::int32_t program, const char* name, int limit);

    // Parameter index 0..3 or 5..18 := `stored` (the mix held by the mix rule); 4 and 20 store
    // nothing. Every index but 19 runs its voicing and tells the observer. Allocates nothing.
    void storeParameter(std::int32_t index, std::int32_t stored);
    // The same for value field 0..17, as every door but VST2 stores: a change of room shape or
    // size designs the early equaliser again for the new room, so that a room set by a host
    // sounds as the program loaded whole.
    void storeField(int field, std::int32_t stored);
    // The current program becomes `program` (0..15) and is voiced whole.
    void selectProgram(std::int32_t program);
    // A whole record (kWholeRecord) or all but the mix and levels (kWholeRecordExceptLevels),
    // as a factory load: stored, the mix held, voiced whole, the observer told.
    void loadRecord(std::int32_t code, const ProgramRecord& record);

    // An editor's edit, in two steps so that a door can tell its host in between: takeEdit
    // copies from the editor's record what `index` names (see EditorAccess) and answers the
    // value field it copied, or -1; voiceEdit runs the voicing for `index` on the editor's
    // record. The observer is not told.
    int takeEdit(std::int32_t index, const ProgramRecord& edited);
    void voiceEdit(std::int32_t index, const ProgramRecord& edited);

    // Chunks as the bounded readers take them (ProgramChunk.h): a preset chunk is the current
    // program, a bank chunk the bank, each read whole before anything changes. A chunk that
    // changes the current program's values voices it whole; the observer is told
    // kRefreshParameter when a chunk loaded. chunk() may throw std::bad_alloc.
    std::vector<unsigned char> chunk(bool isPreset) const;
    bool readChunk(const unsigned char* data, std::intptr_t size, bool isPreset);
    // A saved state of any door but VST2: the current program's preset chunk, refused whole
    // (changing nothing) unless it is a program exactly as chunk(true) writes one.
    ProgramBytes restoreProgram(const unsigned char* data, std::size_t size);

    // Audio, on the host's audio thread: one input, two outputs; `add` adds the reverb to what
    // the outputs hold, `replace` writes dry and wet mixed. Allocates nothing.
    void processAdd(const float* input, float* left, float* right, std::uint32_t frames);
    void processReplace(const float* input, float* left, float* right, std::uint32_t frames);

    // A rate the host announces: ignored (false) outside the rates the engine is asked to run
    // at; otherwise the tail is cleared and, at a new rate, the program voiced again.
    bool setSampleRate(float rate);
    // As setSampleRate, and true only when the engine now runs at `rate`.
    bool startAt(double rate);
    // Clears the tail.
    void resume();

    // Samples from the last input until the current program's output has fallen 96 dB below its
    // peak, at the current rate: what hosts ask so as not to cut a tail off.
    std::uint32_t tailSamples() const;

    // Read and reset the engine's peak meters (see ReverbEngine).
    void readInputPeaks(float* peaks, int count);
    void readOutputPeaks(float* peaks, int count);

private:
    explicit ReverbCore(MixRule mixing);
    ProgramRecord& shared() { return bank.programs[currentProgram()]; }
    const ProgramRecord& shared() const { return bank.programs[currentProgram()]; }
    ProgramBank bankCopy() const;
    // The current record with what `code` (kWholeRecord or kWholeRecordExceptLevels) names
    // copied from `from`, the mix held, stored; answers what was stored.
    ProgramRecord storeWhole(std::int32_t code, const ProgramRecord& from);
    void voiceWhole(const ProgramRecord& record);
    void notify(std::int32_t index);
    void restartEngine();

    std::unique_ptr<ReverbEngine> engine;
    ProgramBank bank; // shared between threads: read and written through SharedRecord.h alone
    std::atomic<std::int32_t> current{0};
    MixRule mixing;
    float rate = 44100.0f;
    RecordObserver* observer = nullptr;
    std::atomic<std::uint32_t> changes{0};
};

} // namespace qo
