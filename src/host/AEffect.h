// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in record a host receives from the entry point, and the numbers both sides agree on
// (version 1.0 of the interface). Self-contained on purpose: hosts and tools include it alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qo {

struct AEffect;

// The dispatcher's answer and its `value` argument are pointer-sized, so a 64-bit host can pass
// and receive addresses through them; on a 32-bit target they are the plain 32-bit integers.
using HostCallback = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* ptr, float opt);
using DispatcherRoutine = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                            std::intptr_t value, void* ptr, float opt);
using ProcessRoutine = void (*)(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames);
using SetParameterRoutine = void (*)(AEffect* effect, std::int32_t index, float value);
using GetParameterRoutine = float (*)(AEffect* effect, std::int32_t index);

// The library's exported entry point, under the names `main` and `VSTPluginMain`.
using PluginEntry = AEffect* (*)(HostCallback audioMaster);

// First character in the most significant byte, as the interface stores identities.
constexpr std::int32_t fourCharCode(char a, char b, char c, char d)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

constexpr std::int32_t kEffectMagic = fourCharCode('V', 's', 't', 'P');

// The record, in the pointer-width form of the target: 144 bytes on a 32-bit target, 192 on a
// 64-bit one. Fields keep the interface's order; the compiler's natural alignment gives the rest.
struct AEffect {
    std::int32_t magic;
    DispatcherRoutine dispatcher;
    ProcessRoutine process;
    SetParameterRoutine setParameter;
    GetParameterRoutine getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    std::intptr_t resvd1;
    std::intptr_t resvd2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID;
    std::int32_t version;
    ProcessRoutine processReplacing;
    // Always zero. Later hosts read its first pointer-sized word as an optional routine; null
    // tells them it is absent.
    unsigned char future[56 + sizeof(void*)];
};

// Editor rectangle, in pixels.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// Dispatcher requests.
enum EffectOpcode : std::int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditIdle = 19,
    effEditTop = 20,
    effEditSleep = 21,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
};

// Requests of later interface versions that hosts send to every plug-in and that this one
// answers besides: who it is, what kind of effect, how long its tail rings.
enum LaterEffectOpcode : std::int32_t {
    effGetPlugCategory = 35,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effGetTailSize = 52,
};

// What effGetPlugCategory answers for a reverb; the text buffers' sizes hosts pass.
constexpr std::intptr_t kPlugCategRoomFx = 6;
constexpr std::size_t kEffectNameSize = 32;
constexpr std::size_t kVendorStringSize = 64;

// Requests the plug-in sends to the host callback.
enum HostOpcode : std::int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
};

// Bits of AEffect::flags.
enum EffectFlag : std::int32_t {
    effFlagsHasEditor = 1,
    effFlagsHasClip = 2,
    effFlagsHasVu = 4,
    effFlagsCanMono = 8,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
};

// What effIdentify answers.
constexpr std::int32_t kIdentifyCode = fourCharCode('N', 'v', 'E', 'f');

} // namespace qo
