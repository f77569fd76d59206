// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog on the window layer: a bordered popup window made from one of the module's dialog
// templates, bound to an object that runs it modally from the caller's pump, or modelessly. The
// dialog procedure turns the commands OK and Cancel into onAccept/onReject and a close;
// everything else goes to the derived handleMessage().
#pragma once

#include "controls/EditBox.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qo {

// A dialog template: the dialog's size (in layout pixels) and its edit controls.
struct DialogTemplate {
    int resourceId;
    Size size;
    int editId; // 0: none
};

// The module's templates; null for an id it has none for.
const DialogTemplate* findDialogTemplate(int resourceId);

constexpr int kDialogBorder = 1; // the dialog's frame, in layout pixels

class DialogBase : public WindowHandler {
public:
    DialogBase(WindowSystem& system, Window* owner, int resourceId);
    virtual ~DialogBase(); // closes with 0 while open
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;

    virtual std::int32_t handleMessage(Window& dialog, const Message& message) = 0;
    // Null when already open or when there is no such template.
    virtual Window* openModeless(const void* initData);
    // Opens the dialog modally and returns at once; the caller's pump runs it, and `done` gets
    // 1 when it was accepted or 0 when cancelled as it closes. False, calling nothing, when
    // already open or without a template. A dialog deleted while open answers nobody.
    bool open(const void* initData, std::function<void(std::int32_t)> done);
    virtual void onInit(const void* initData) = 0;
    virtual void onClose() {}
    virtual void onAccept() {}
    virtual void onReject() {}
    virtual void onIdle() { ++idleCount_; }

    // The dialog procedure.
    std::int32_t dispatch(Window& window, const Message& message) final;

    bool isOpen() const { return open_; }
    bool isModal() const { return modal_; }
    int idleCount() const { return idleCount_; }
    Window* dialog() const { return open_ ? window_.get() : nullptr; }
    Window* item(int id) const; // a control of the dialog by id
    EditBox* editBox(int id) const;

protected:
    void close(std::int32_t result);
    // Closes with 0 as close() does, without answering: for destructors.
    void abandon();
    WindowSystem& system() const { return system_; }

private:
    bool create();

    WindowSystem& system_;
    Window* owner_;
    int resourceId_;
    const void* initData_ = nullptr;
    bool modal_ = false;
    bool open_ = false;
    int idleCount_ = 0;
    std::function<void(std::int32_t)> done_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<EditBox> edit_;
    std::unique_ptr<Window> editWindow_;
};

} // namespace qo
