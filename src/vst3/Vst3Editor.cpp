// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/Vst3Editor.h"

#include <cstring>

#include "editor/EditorScale.h"
#include "vst3/ReverbVst3.h"
#include "vst3/Vst3Constants.h"

namespace qo::vst3 {

namespace {

// Any of the view's three slots can be self, since each carries the same owner.
Vst3Editor& of(void* self) { return ownerOf<Vst3Editor>(self); }

bool isX11(const char* platform)
{
    return platform != nullptr && std::strcmp(platform, V3_VIEW_PLATFORM_TYPE_X11) == 0;
}

// A fixed size: the host is told it wherever it asks.
v3_result fixedSize(void* self, v3_view_rect* rect)
{
    return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).size(rect); });
}

// The entries stand in the interface's order. The view cannot be resized: a new size from the host
// is accepted if the rectangle is not null but changes nothing, and the last entry answers a
// proposed size by writing the fixed one over it.
const v3_plugin_view_cpp kViewTable = {
    unknownOf<Vst3Editor>(),
    {
        [](void*, const char* platform) -> v3_result { return isX11(platform) ? V3_OK : V3_FALSE; },
        [](void* self, void* parent, const char* platform) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).attached(parent, platform); });
        },
        [](void* self) { return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).removed(); }); },
        [](void*, float) -> v3_result { return V3_FALSE; },
        [](void*, std::int16_t, std::int16_t, std::int16_t) -> v3_result { return V3_FALSE; },
        [](void*, std::int16_t, std::int16_t, std::int16_t) -> v3_result { return V3_FALSE; },
        fixedSize,
        [](void*, v3_view_rect* rect) -> v3_result { return rect != nullptr ? V3_OK : V3_INVALID_ARG; },
        [](void*, v3_bool) -> v3_result { return V3_OK; },
        [](void* self, v3_plugin_frame** frame) {
            return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).setFrame(frame); });
        },
        [](void*) -> v3_result { return V3_FALSE; },
        fixedSize,
    },
};

const v3_plugin_view_content_scale_cpp kScaleTable = {
    unknownOf<Vst3Editor>(),
    {[](void* self, float factor) {
        return guarded<v3_result>(V3_INTERNAL_ERR, [&] { return of(self).setContentScale(factor); });
    }},
};

// onTimer returns nothing, so the comma supplies the bool that guarded needs; the result is
// dropped.
const v3_timer_handler_cpp kTimerTable = {
    unknownOf<Vst3Editor>(),
    {[](void* self) { guarded<bool>(false, [&] { return of(self).onTimer(), true; }); }},
};

} // namespace

v3_plugin_view** Vst3Editor::create(ReverbVst3& plugin) noexcept
{
    return guarded<v3_plugin_view**>(nullptr, [&] {
        auto* view = new Vst3Editor(plugin);
        // The host's pointer is the address of the slot, whose table pointer is read first, not
        // the address of the object.
        return reinterpret_cast<v3_plugin_view**>(&view->viewSlot);
    });
}

Vst3Editor::Vst3Editor(ReverbVst3& plugin) : plugin(plugin), link(plugin.effect(), plugin)
{
    viewSlot.table = &kViewTable;
    timerSlot.table = &kTimerTable;
    scaleSlot.table = &kScaleTable;
    // Taken last: if building a member throws, the destructor does not run, and no reference is
    // left behind.
    plugin.ref();
}

Vst3Editor::~Vst3Editor()
{
    // A host may release the view without calling removed first. The timer has to leave the run
    // loop before this object goes, as the loop holds a pointer into it.
    removed();
    setFrame(nullptr);
    plugin.unref();
}

v3_result Vst3Editor::queryInterface(const v3_tuid iid, void** object)
{
    if (v3_tuid_match(iid, v3_timer_handler_iid))
        return answerInterface(true, timerSlot, object);
    if (v3_tuid_match(iid, v3_plugin_view_content_scale_iid))
        return answerInterface(true, scaleSlot, object);
    // A request for the base interface gets the view's slot, so the object shows one identity
    // whichever slot was asked.
    return answerInterface(v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_view_iid), viewSlot,
                           object);
}

std::uint32_t Vst3Editor::unref()
{
    // The count is copied first because refs is gone after the delete.
    const std::uint32_t left = refs.drop();
    if (left == 0)
        delete this;
    return left;
}

v3_result Vst3Editor::setFrame(v3_plugin_frame** newFrame)
{
    holdReference(frame, newFrame);
    return V3_OK;
}

// The run loop comes from the frame the host set; without one the editor opens all the same,
// but nothing idles it.
v3_result Vst3Editor::attached(void* parent, const char* platform)
{
    // A view holds one editor at a time: a second call while one is open is refused and leaves it
    // untouched.
    if (!isX11(platform) || parent == nullptr || editor != nullptr)
        return V3_FALSE;
    editor = openHostedEditor(parent, &link, link.hostScale());
    if (editor == nullptr)
        return V3_FALSE;
    link.showChanges(*editor);
    v3_run_loop** loop = nullptr;
    // The query hands over a reference to the run loop; runLoop keeps it until stopTimer gives it
    // back.
    if (frame != nullptr && v3_cpp_obj_query_interface(frame, v3_run_loop_iid, &loop) == V3_OK && loop != nullptr) {
        runLoop = loop;
        auto* timer = reinterpret_cast<v3_timer_handler**>(&timerSlot);
        // A refused timer is not a failed opening: the run loop is let go and the editor stays
        // open without idling.
        if (v3_cpp_obj(runLoop)->register_timer(runLoop, timer, kEditorTimerMs) != V3_OK)
            stopTimer();
    }
    return V3_OK;
}

// A null runLoop means there is nothing to undo, and clearing it at the end makes repeated calls
// harmless. The timer is unregistered before the reference is dropped, while the loop is still
// held.
void Vst3Editor::stopTimer()
{
    if (runLoop == nullptr)
        return;
    v3_cpp_obj(runLoop)->unregister_timer(runLoop, reinterpret_cast<v3_timer_handler**>(&timerSlot));
    v3_cpp_obj_unref(runLoop);
    runLoop = nullptr;
}

// Taken for the next opening: an open editor keeps the size the host gave it room for.
v3_result Vst3Editor::setContentScale(float factor)
{
    return link.takeHostScale(scaleOfHostFactor(factor)) ? V3_OK : V3_INVALID_ARG;
}

v3_result Vst3Editor::removed()
{
    // The ticks stop before the editor they pump is destroyed. With both already gone this does
    // nothing, which the destructor relies on.
    stopTimer();
    editor.reset();
    return V3_OK;
}

void Vst3Editor::onTimer()
{
    // The timer outlives an editor that closed by itself below; its later ticks end here until
    // removed stops them.
    if (editor == nullptr)
        return;
    if (!link.pump(*editor))
        editor.reset();
}

// The open editor's own size (it depends on the screen's scale), else the size it will open at.
v3_result Vst3Editor::size(v3_view_rect* rect) const
{
    if (rect == nullptr)
        return V3_INVALID_ARG;
    // Uses the same scale that attached opens with, so the size told beforehand matches the
    // request made then.
    const Size fixed = openingEditorSize(link.hostScale());
    int width = fixed.width;
    int height = fixed.height;
    if (editor != nullptr)
        editor->pixelSize(&width, &height);
    *rect = {0, 0, width, height};
    return V3_OK;
}

} // namespace qo::vst3
