// The effect's programs, their host-facing names, and the chunks that carry them to the host's
// project.
#include <new>

#include "host/ReverbEffect.h"

namespace qo {

namespace {

// The interface's program-name limit: hosts pass buffers sized for it and no size.
constexpr int kHostProgramNameLength = 24;

} // namespace

void ReverbEffect::setProgram(std::int32_t program)
{
    curProgram = program;
    core->selectProgram(program);
    copyName(currentName, core->programBank().programNames[program], kProgramNameSize - 1);
}

void ReverbEffect::setProgramName(const char* name)
{
    copyName(currentName, name, kProgramNameSize - 1);
    copyName(core->programBank().programNames[curProgram], name, kStoredNameLength);
}

void ReverbEffect::getProgramName(char* name) { copyName(name, currentName, kHostProgramNameLength); }

std::int32_t ReverbEffect::getChunk(void** data, bool isPreset)
{
    std::size_t size = core->chunkSize(isPreset);
    chunkBlock.reset(new (std::nothrow) unsigned char[size]);
    *data = chunkBlock.get();
    if (chunkBlock == nullptr)
        return 0;
    core->writeChunk(isPreset, chunkBlock.get());
    return static_cast<std::int32_t>(size);
}

std::int32_t ReverbEffect::setChunk(const void* data, std::intptr_t size, bool isPreset)
{
    // Loading runs no voicing; the editor shows the new record, and the current program keeps
    // its host-facing name.
    if (core->readChunk(static_cast<const unsigned char*>(data), size, isPreset))
        copyName(core->programBank().programNames[curProgram], currentName, kStoredNameLength);
    return 0;
}

} // namespace qo
