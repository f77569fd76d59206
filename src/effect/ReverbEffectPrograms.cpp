// The effect's programs, their names, and the chunks that carry them to the host's project.
#include <cstring>
#include <new>

#include "effect/EditorBridge.h"
#include "effect/ProgramChunk.h"
#include "effect/ReverbEffect.h"
#include "engine/ReverbEngine.h"

namespace qo {

namespace {

// The interface's program-name limit: hosts pass buffers sized for it and no size.
constexpr int kHostProgramNameLength = 24;

} // namespace

void ReverbEffect::setProgram(std::int32_t program)
{
    curProgram = program;
    engine->updateVoicing(kWholeRecord, bank.programs[program]);
    postRefresh(kWholeRecord);
    copyName(currentName, bank.programNames[program], kProgramNameSize - 1);
}

void ReverbEffect::setProgramName(const char* name)
{
    copyName(currentName, name, kProgramNameSize - 1);
    copyName(bank.programNames[curProgram], name, kStoredNameLength);
}

void ReverbEffect::getProgramName(char* name) { copyName(name, currentName, kHostProgramNameLength); }

std::int32_t ReverbEffect::getChunk(void** data, bool isPreset)
{
    std::size_t size = isPreset ? presetChunkSize(currentProgram()) : bankChunkSize(bank);
    chunkBlock.reset(new (std::nothrow) unsigned char[size]);
    *data = chunkBlock.get();
    if (chunkBlock == nullptr)
        return 0;
    if (isPreset) {
        writePresetChunk(currentProgram(), chunkBlock.get());
    } else {
        writeBankChunk(bank, chunkBlock.get());
    }
    return static_cast<std::int32_t>(size);
}

std::int32_t ReverbEffect::setChunk(const void* data, std::intptr_t size, bool isPreset)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    bool loaded =
        isPreset ? readPresetChunk(bytes, size, currentProgram(), mixing) : readBankChunk(bytes, size, bank, mixing);
    if (loaded) {
        // Loading runs no voicing; the editor shows the new record, and the current program keeps
        // its host-facing name.
        postRefresh(kRefreshParameter);
        copyName(bank.programNames[curProgram], currentName, kStoredNameLength);
    }
    return 0;
}

bool ReverbEffect::loadPresetChunk(const void* data, std::intptr_t size)
{
    ProgramRecord loaded = currentProgram();
    if (!readPresetChunk(static_cast<const unsigned char*>(data), size, loaded, mixing))
        return false;
    currentProgram() = loaded;
    engine->updateVoicing(kWholeRecord, loaded);
    postRefresh(kRefreshParameter);
    return true;
}

} // namespace qo
