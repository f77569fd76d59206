// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loads a plug-in library the way a DAW does and drives it through its record: the
// entry point, open, sample rate, block size, resume, audio, suspend, close.

#include "host/AEffect.h"
#include "program/PluginIdentity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qoreverb {

inline constexpr std::intptr_t kHostVersion = 2400;

class PluginHost {
public:
    // Opens the plug-in at once (entry point, then effOpen); a ToolError says what failed.
    explicit PluginHost(const std::string& path);
    ~PluginHost(); // suspends if running, closes, unloads
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    const std::string& path() const { return path_; }
    std::string displayName() const;
    bool isQoReverb() const { return effect_->uniqueID == qo::kUniqueId; }
    bool replaces() const { return (effect_->flags & qo::effFlagsCanReplacing) != 0; }
    int inputs() const { return effect_->numInputs; }
    int outputs() const { return effect_->numOutputs; }
    // The frames by which its output lags its input, as it reports them.
    int latency() const { return effect_->initialDelay; }
    int programCount() const { return effect_->numPrograms; }
    int version() const { return effect_->version; }

    // The host's view of parameter `index` (0..parameterCount() - 1): values 0..1, and the
    // plug-in's own name, unit label and display text.
    int parameterCount() const { return effect_->numParams; }
    float parameter(int index) const { return effect_->getParameter(effect_, index); }
    void setParameter(int index, float value) { effect_->setParameter(effect_, index, value); }
    std::string parameterName(int index);
    std::string parameterLabel(int index);
    std::string parameterDisplay(int index);

    std::string programName(int index); // selects that program to read its name
    void selectProgram(int index);
    void loadPresetChunk(const std::vector<std::uint8_t>& chunk);
    // The current program as the plug-in saves it (empty when it keeps no chunks).
    std::vector<std::uint8_t> presetChunk();

    void start(double sampleRate, int blockSize); // rate, block size, resume
    void stop();                                  // suspend
    // The replacing routine when announced (outputs are overwritten), else the
    // accumulating one (the reverb is added to what the outputs hold).
    void process(float** inputs, float** outputs, int frames);
    // The replacing routine whether announced or not: Qo Reverb fills it in without announcing it.
    void processReplacing(float** inputs, float** outputs, int frames);

    // The plug-in's own editor: its size (a ToolError when it has none), then opened in a
    // native window of the host's (an X11 window id), idled, closed.
    struct EditorSize {
        int width, height;
    };
    EditorSize editorSize();
    void openEditor(unsigned long window);
    void idleEditor();
    void closeEditor();

private:
    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr,
                           float opt = 0.0f);
    // A text the plug-in writes into a buffer of the host's.
    std::string text(std::int32_t opcode, std::int32_t index);

    std::string path_;
    void* library_ = nullptr;
    qo::AEffect* effect_ = nullptr;
    bool running_ = false;
    bool editorOpen_ = false;
};

// The plug-in the tool uses when none is named: this build's, else the installed one.
std::string defaultPluginPath();

} // namespace qoreverb
