// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The value-entry dialog: a borderless one-line edit box at the pointer, its lower edge on the
// pointer, showing the current value and its unit. Enter accepts, Escape or a click elsewhere
// cancels; a decimal comma counts as a point. Whether accepted or not, closing reads the typed
// number and gives the keyboard focus back to the window named at construction.
#pragma once

#include "controls/DialogBase.h"
#include "controls/Font.h"

#include <cstdint>
#include <string>

namespace qo {

struct ValueEntryRequest {
    float value = 0.0f;
    char units[20] = {};
    std::int32_t screenX = 0; // where the box's lower-left corner goes
    std::int32_t screenY = 0;
};

constexpr int kValueEntryDialogId = 100;
constexpr int kValueEntryEditId = 101;
constexpr std::size_t kValueEntryLimit = 63; // characters

// "%g %s" of value and units, the same in every locale.
std::string formatValueEntry(float value, const char* units);
// The number at the start of `text` after its first ',' became '.', the same in every locale;
// `fallback` when none.
float parseValueEntry(std::string text, float fallback);

class ValueEntryDialog final : public DialogBase {
public:
    ValueEntryDialog(WindowSystem& system, Window* owner, Window* focusReturn, int resourceId = kValueEntryDialogId,
                     int editId = kValueEntryEditId);
    ~ValueEntryDialog() override;

    float value() const { return value_; }

    std::int32_t handleMessage(Window& dialog, const Message& message) override;
    void onInit(const void* initData) override;
    void onClose() override;
    void onAccept() override { accepted_ = true; }
    void onReject() override { accepted_ = false; }

private:
    int editId_;
    float value_ = 0.0f;
    bool accepted_ = false;
    Window* focusReturn_;
    Font font_;
};

} // namespace qo
