// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginHost.h"

#include "ToolError.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>

using namespace qo;

namespace qoreverb {

namespace {

// Answers the version, accepts automation, and 0 for everything else.
std::intptr_t hostCallback(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    // The entry point may call this before it returns, when effect_ is not yet set, so the answer
    // depends on the opcode alone.
    return opcode == audioMasterVersion ? kHostVersion : 0;
}

// Hosts pass program-name buffers without a size; this one is generous.
constexpr std::size_t kNameBuffer = 256;

} // namespace

// Each step needs the one before: file, library, entry point, record, effOpen. A constructor that
// throws gets no destructor call, so every failure after dlopen has to unload the library itself.
PluginHost::PluginHost(const std::string& path) : path_(path)
{
    // With an error_code the filesystem calls report failure by their result, so the caller sees a
    // ToolError and not a filesystem exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw ToolError("cannot read plug-in '" + path +
                        "': " + (std::filesystem::exists(path, ec) ? "not a file" : "no such file"));
    // A bare name would send dlopen to the library search path instead of this file.
    std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved functions fail here rather than at their first call, perhaps in
    // the middle of audio. RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded
    // later.
    library_ = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* why = dlerror();
        throw ToolError("'" + path + "' is not a plug-in: " + (why != nullptr ? why : "it does not load"));
    }
    auto entry = reinterpret_cast<PluginEntry>(dlsym(library_, "VSTPluginMain"));
    // Older plug-ins export their entry point as "main", so it is tried second.
    if (entry == nullptr)
        entry = reinterpret_cast<PluginEntry>(dlsym(library_, "main"));
    if (entry == nullptr) {
        dlclose(library_);
        throw ToolError("'" + path + "' is not a plug-in: it has no VSTPluginMain or main");
    }
    effect_ = entry(hostCallback);
    if (effect_ == nullptr || effect_->magic != kEffectMagic) {
        // The record may lie in the library's memory, so after this only the pointer is compared,
        // not what it points to.
        dlclose(library_);
        throw ToolError("'" + path + "' is not a plug-in: its entry point answered " +
                        (effect_ == nullptr ? "null" : "no plug-in record"));
    }
    dispatch(effOpen);
}

// The order matters: the editor and the audio state are wound down while the plug-in is still
// open, and the library goes last because the dispatcher's code lives in it. closeEditor() and
// stop() do nothing when there is nothing to end.
PluginHost::~PluginHost()
{
    closeEditor();
    stop();
    dispatch(effClose);
    dlclose(library_);
}

std::intptr_t PluginHost::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt)
{
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// The file name without directory and extension: "/x/Hall.so" gives "Hall".
std::string PluginHost::displayName() const { return std::filesystem::path(path_).stem().string(); }

std::string PluginHost::text(std::int32_t opcode, std::int32_t index)
{
    // Zero-filled, so a plug-in that ignores the opcode yields an empty string. parameterTexts()
    // relies on that to spot unnamed parameters.
    char buffer[kNameBuffer] = {};
    dispatch(opcode, index, 0, buffer);
    buffer[kNameBuffer - 1] = '\0';
    return buffer;
}

// The name is asked of the current program, so the selection moves to index and stays there. A
// caller that only wants to look must select again afterwards.
std::string PluginHost::programName(int index)
{
    selectProgram(index);
    return text(effGetProgramName, 0);
}

std::string PluginHost::parameterName(int index) { return text(effGetParamName, index); }
std::string PluginHost::parameterLabel(int index) { return text(effGetParamLabel, index); }
std::string PluginHost::parameterDisplay(int index) { return text(effGetParamDisplay, index); }

void PluginHost::selectProgram(int index) { dispatch(effSetProgram, 0, index); }

void PluginHost::loadPresetChunk(const std::vector<std::uint8_t>& chunk)
{
    // The interface passes the block as a mutable pointer; the plug-in gets a copy.
    std::vector<std::uint8_t> copy = chunk;
    // Index 1 means a single program; 0 would mean the whole bank. presetChunk() asks with the
    // same index, so the two match.
    dispatch(effSetChunk, 1, std::intptr_t(copy.size()), copy.data());
}

std::vector<std::uint8_t> PluginHost::presetChunk()
{
    void* data = nullptr;
    std::intptr_t size = dispatch(effGetChunk, 1, 0, &data);
    // The plug-in keeps ownership of the block, so its bytes are copied out before another call
    // can change them.
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
}

// Rate and block size are set while the plug-in is suspended, then it is resumed. To change either
// on a running plug-in, call stop() first.
void PluginHost::start(double sampleRate, int blockSize)
{
    dispatch(effSetSampleRate, 0, 0, nullptr, float(sampleRate));
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    running_ = true;
}

void PluginHost::stop()
{
    // Lets the destructor follow an explicit stop() without suspending twice.
    if (!running_)
        return;
    dispatch(effMainsChanged, 0, 0);
    running_ = false;
}

// Since the accumulating routine adds to the outputs, callers must clear them beforehand unless
// replaces() is true.
void PluginHost::process(float** inputs, float** outputs, int frames)
{
    if (replaces())
        effect_->processReplacing(effect_, inputs, outputs, frames);
    else
        effect_->process(effect_, inputs, outputs, frames);
}

void PluginHost::processReplacing(float** inputs, float** outputs, int frames)
{
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

PluginHost::EditorSize PluginHost::editorSize()
{
    ERect* rect = nullptr;
    // The flag is tested first, so a plug-in without an editor is not asked for its rectangle. The
    // plug-in sets rect to a rectangle of its own.
    if ((effect_->flags & effFlagsHasEditor) == 0 || dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        throw ToolError("'" + path_ + "' has no editor");
    EditorSize size{rect->right - rect->left, rect->bottom - rect->top};
    if (size.width <= 0 || size.height <= 0)
        throw ToolError("'" + path_ + "' reports an empty editor");
    return size;
}

void PluginHost::openEditor(unsigned long window)
{
    // The window id itself travels in the pointer argument; it is not an address.
    dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(window)));
    editorOpen_ = true;
}

void PluginHost::idleEditor()
{
    if (editorOpen_)
        dispatch(effEditIdle);
}

void PluginHost::closeEditor()
{
    if (!editorOpen_)
        return;
    dispatch(effEditClose);
    editorOpen_ = false;
}

// Tries the installed plug-in, then the build's when that macro is defined, then the one under
// HOME. A tool at /opt/qo/bin/qoreverb looks for /opt/qo/lib/vst/QoReverb.so.
std::string defaultPluginPath()
{
    std::error_code ec;
    // An installed tool uses the plug-in installed beside it (bin/../lib/vst).
    std::filesystem::path installed =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "lib/vst/QoReverb.so";
    // When the link cannot be read the path shrinks to a relative "lib/vst/QoReverb.so"; testing
    // ec keeps that from matching something in the working directory.
    if (!ec && std::filesystem::exists(installed, ec))
        return installed.string();
#ifdef QOREVERB_BUILD_PLUGIN
    if (std::filesystem::exists(QOREVERB_BUILD_PLUGIN, ec))
        return QOREVERB_BUILD_PLUGIN;
#endif
    // This last candidate is returned without a check, so a missing file is reported by the
    // PluginHost constructor.
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.vst/QoReverb.so";
}

} // namespace qoreverb
