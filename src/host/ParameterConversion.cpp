// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/ParameterConversion.h"

#include "host/Truncate.h"
#include "program/RecordFieldInfo.h"

namespace qo {

namespace {

enum class Storage { none, converted, refresh };

constexpr std::int32_t kNoCap = INT32_MAX;

// stored = base + sign × trunc(x × scale + offset), computed in float, then capped from above;
// the host reads back (stored + readOffset) × readScale.
struct ParameterRule {
    Storage storage;
    float scale;
    float offset;
    std::int32_t base;
    std::int32_t sign;
    std::int32_t cap;
    std::int32_t readOffset;
    float readScale;
};

// 0..1 over the level range: 0 dB at 0, the floor at 1.
constexpr ParameterRule kLevel = {Storage::converted,  float(kLevelFloorDb), -0.499f, 0, 1, kNoCap, 0,
                                  1.0f / kLevelFloorDb};
constexpr ParameterRule kPercent = {Storage::converted, 100.0f, 0.499f, 0, 1, kNoCap, 0, 0.01f};

// A selector's rule: as a percentage, held to the field's last row.
constexpr ParameterRule capped(std::int32_t ProgramRecord::*member)
{
    ParameterRule rule = kPercent;
    rule.cap = kRecordFieldInfo[fieldOf(member)].maximum;
    return rule;
}

// 0..1 over the decay's stored range, in tenths of a second.
constexpr std::int32_t kDecayMaximum = kRecordFieldInfo[fieldOf(&ProgramRecord::decayTime)].maximum;
constexpr ParameterRule kDecay = {Storage::converted,  float(kDecayMaximum), 0.499f, 0, 1, kNoCap, 0,
                                  1.0f / kDecayMaximum};

constexpr ParameterRule kNoParameter = {Storage::none, 0.0f, 0.0f, 0, 0, kNoCap, 0, 0.0f};

// Index: scale, offset, base, sign, cap, read offset, read scale.
constexpr ParameterRule kParameterRules[kParameterCount] = {
    kPercent,                                                                  // 0 mix
    kLevel,                                                                    // 1 inputLevel
    kLevel,                                                                    // 2 outputLevel
    kDecay,                                                                    // 3 decayTime
    kNoParameter,                                                              // 4
    kPercent,                                                                  // 5 lateLevel
    capped(&ProgramRecord::trebleColor),                                       // 6 trebleColor
    kPercent,                                                                  // 7 trebleDecayTrim
    capped(&ProgramRecord::bassColor),                                         // 8 bassColor
    kPercent,                                                                  // 9 bassDecayTrim
    kPercent,                                                                  // 10 latePreDelayOffset
    {Storage::converted, -50.0f, -0.499f, -25, -1, kNoCap, 25, 0.02f},         // 11 diffusion
    capped(&ProgramRecord::roomShape),                                         // 12 roomShape
    capped(&ProgramRecord::roomSize),                                          // 13 roomSize
    kPercent,                                                                  // 14 earlyLevel
    kPercent,                                                                  // 15 earlyColor
    kPercent,                                                                  // 16 earlyBrightness
    {Storage::converted, -150.0f, -0.499f, -50, -1, kNoCap, 50, 0.006666666f}, // 17 preDelayOffset
    kPercent,                                                                  // 18 reverbLevel
    {Storage::refresh, 0.0f, 0.0f, 0, 0, kNoCap, 0, 0.015f},                   // 19 refresh
    kNoParameter,                                                              // 20 name
};

constexpr float kPreDelayAutomationScale = 1.0f / 150.0f;

const ParameterRule* ruleFor(int index)
{
    return index >= 0 && index < kParameterCount ? &kParameterRules[index] : nullptr;
}

float readBack(const ParameterRule& rule, std::int32_t stored, float scale)
{
    switch (rule.storage) {
    case Storage::converted:
        // Widened first: a stored value near the int32 end must not overflow the offset.
        return static_cast<float>(static_cast<std::int64_t>(stored) + rule.readOffset) * scale;
    case Storage::refresh: return rule.readScale;
    case Storage::none: break;
    }
    return 0.0f;
}

} // namespace

std::int32_t storedFromHost(int index, float x)
{
    const ParameterRule* rule = ruleFor(index);
    if (rule == nullptr || rule->storage == Storage::none || rule->storage == Storage::refresh) {
        return 0;
    }
    if (x != x)
        return 0;
    float product = x * rule->scale;
    float sum = product + rule->offset;
    std::int64_t stored = rule->base + std::int64_t{rule->sign} * truncateToInt32(sum);
    std::int32_t value = saturateToInt32(stored);
    return value < rule->cap ? value : rule->cap;
}

float hostFromStored(int index, std::int32_t stored)
{
    const ParameterRule* rule = ruleFor(index);
    return rule != nullptr ? readBack(*rule, stored, rule->readScale) : 0.0f;
}

float automationFromStored(int index, std::int32_t stored)
{
    const ParameterRule* rule = ruleFor(index);
    if (rule == nullptr)
        return 0.0f;
    float scale = index == kPreDelayOffsetParameter ? kPreDelayAutomationScale : rule->readScale;
    return readBack(*rule, stored, scale);
}

} // namespace qo
