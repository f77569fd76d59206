// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's programs, their host-facing names, and the chunks that carry them to the host's
// project.
#include "host/ReverbEffect.h"

namespace qo {

namespace {

// The interface's program-name limit: hosts pass buffers sized for it and no size.
constexpr int kHostProgramNameLength = 24;

} // namespace

void ReverbEffect::setProgram(std::int32_t program)
{
    std::lock_guard<std::mutex> hold(hostLock);
    core->selectProgram(program);
    core->programName(program, currentName, kProgramNameSize - 1);
}

void ReverbEffect::setProgramName(const char* name)
{
    std::lock_guard<std::mutex> hold(hostLock);
    copyName(currentName, name, kProgramNameSize - 1);
    core->setProgramName(core->currentProgram(), name, kStoredNameLength);
}

void ReverbEffect::getProgramName(char* name)
{
    std::lock_guard<std::mutex> hold(hostLock);
    copyName(name, currentName, kHostProgramNameLength);
}

std::int32_t ReverbEffect::getChunk(void** data, bool isPreset)
{
    std::lock_guard<std::mutex> hold(hostLock);
    std::vector<unsigned char>& block = chunkBlocks[std::this_thread::get_id()];
    try {
        block = core->chunk(isPreset);
    } catch (const std::bad_alloc&) {
        block.clear();
    }
    *data = block.empty() ? nullptr : block.data();
    return static_cast<std::int32_t>(block.size());
}

std::int32_t ReverbEffect::setChunk(const void* data, std::intptr_t size, bool isPreset)
{
    std::lock_guard<std::mutex> hold(hostLock);
    // The current program keeps its host-facing name.
    if (core->readChunk(static_cast<const unsigned char*>(data), size, isPreset))
        core->setProgramName(core->currentProgram(), currentName, kStoredNameLength);
    return 0;
}

} // namespace qo
