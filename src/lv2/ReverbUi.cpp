// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lv2/ReverbUi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include "editor/EditorScale.h"
#include "effect/RecordRequest.h"
#include "lv2/HostFeature.h"
#include "program/RecordFieldInfo.h"

namespace qo {

namespace {

// The host's ui:scaleFactor among its options (a float, as the host's toolkit scales), or 0
// when it passes none: the editor then chooses its scale as in any other host.
double hostScaleFactor(const LV2_Feature* const* features)
{
    // Option keys and types are URIDs, so the host's map is needed to recognise the scale factor's
    // URI among them.
    const auto* map = static_cast<const LV2_URID_Map*>(hostFeature(features, LV2_URID__map));
    const float* factor = hostOption<float>(features, map, LV2_UI__scaleFactor, LV2_ATOM__Float, false);
    return factor != nullptr ? double(*factor) : 0.0;
}

} // namespace

ReverbUi* ReverbUi::create(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_Feature* const* features,
                           LV2UI_Widget* widget) noexcept
{
    void* parent = const_cast<void*>(hostFeature(features, LV2_UI__parent));
    if (parent == nullptr || write == nullptr)
        return nullptr;
    // An exception leaving this noexcept function would end the process, so a failed allocation
    // comes back as null.
    ReverbUi* ui = new (std::nothrow) ReverbUi(write, controller);
    if (ui == nullptr)
        return nullptr;
    // The editor is handed ui itself, so the object must exist before the view. As the last member
    // declared, the view is destroyed first, while the record and meters are still there.
    ui->view = openHostedEditor(parent, ui, scaleOfHostFactor(hostScaleFactor(features)));
    if (!ui->view) {
        delete ui;
        return nullptr;
    }
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(ui->view->nativeWindow()));
    if (const auto* resize = static_cast<const LV2UI_Resize*>(hostFeature(features, LV2_UI__resize))) {
        int width = 0, height = 0;
        ui->view->pixelSize(&width, &height);
        resize->ui_resize(resize->handle, width, height);
    }
    return ui;
}

ReverbUi::ReverbUi(LV2UI_Write_Function write, LV2UI_Controller controller) : write(write), controller(controller) {}

void ReverbUi::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
    if (format != 0 || size != sizeof(float) || buffer == nullptr)
        return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    int field = lv2port::fieldOfPort(port);
    if (field >= 0) {
        // The comparison is between stored integers, so a port value that converts to the integer
        // already held causes no refresh. Several changes before the next idle() share one
        // refresh.
        std::int32_t& stored = recordValue(record, field);
        std::int32_t now = storedFromUnits(field, value, stored);
        if (now != stored) {
            stored = now;
            refreshPending = true;
        }
    } else if (port >= lv2port::kInputMeter && port < lv2port::kPortCount && std::isfinite(value)) {
        // Keeps a peak: levels 0.2, 0.7 and 0.4 arriving between two reads leave 0.7. An infinity
        // let through would hold the maximum until the next read.
        float& meter = meters[port - lv2port::kInputMeter];
        meter = std::max(meter, value);
    }
}

int ReverbUi::idle()
{
    if (refreshPending) {
        // Cleared first, so a port event that arrives during the refresh sets it again for the
        // next call.
        refreshPending = false;
        view->refreshFromRecord(kWholeRecord, &record);
    }
    view->idle();
    return view->windowGone() ? 1 : 0;
}

void ReverbUi::writeField(int field)
{
    // Sends what the record holds, so callers store the new value first.
    float value = unitsFromStored(field, recordValue(record, field));
    write(controller, lv2port::ofField(field), sizeof value, 0, &value);
}

std::int32_t ReverbUi::setFromEditor(std::int32_t index, const ProgramRecord* edited)
{
    if (index == kWholeRecord || index == kWholeRecordExceptLevels) {
        // Copying overwrites the old values, so they are kept aside to find which ports need a
        // write.
        const ProgramRecord before = record;
        copyRecord(record, *edited, index);
        for (int field = 0; field < kRecordValueCount; ++field) {
            if (recordValue(record, field) != recordValue(before, field))
                writeField(field);
        }
        return 1;
    }
    int field = fieldOfParameter(index);
    // A single field is written even when its value is unchanged. An index that names no field
    // changes nothing, and the answer is still 1.
    if (field >= 0) {
        recordValue(record, field) = recordValue(*edited, field);
        writeField(field);
    }
    return 1;
}

std::int32_t ReverbUi::getProgramRecord(std::int32_t index, ProgramRecord* destination)
{
    return answerRecordRequest(index, record, destination);
}

std::int32_t ReverbUi::readLevels(float* inputPeaks, std::int32_t inputCount, float* outputPeaks,
                                  std::int32_t outputCount)
{
    const float in[2] = {meters[0], 0.0f}; // one input channel
    for (int i = 0; i < inputCount && i < 2; ++i)
        inputPeaks[i] = in[i];
    for (int i = 0; i < outputCount && i < 2; ++i)
        outputPeaks[i] = meters[1 + i];
    // Reading starts a new peak period: a second read with no meter event between them gets zeros.
    std::fill(std::begin(meters), std::end(meters), 0.0f);
    return 1;
}

} // namespace qo
