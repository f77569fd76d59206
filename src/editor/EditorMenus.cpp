// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The popup menus (the meters' peak hold, "What's This?" on a control, the program menu on the
// name strip) and the help they and the F1 key open.
#include "controls/MenuWrapping.h"
#include "editor/EditorIds.h"
#include "editor/EditorWindow.h"
#include "effect/SharedSettings.h"
#include "program/FactoryPrograms.h"

namespace qo {

// Builds the three popup menus once, before the window is shown. The click handlers use them
// without a check, so they must exist by the time a click can arrive.
void EditorWindow::createMenus()
{
    peakMenu_.emplace();
    peakMenu_->appendString(MenuId::ResetPeakHold, "&Reset Peak Hold");
    peakMenu_->appendSeparator();
    peakMenu_->appendString(MenuId::ActivatePeakHold, "&Activate Peak Hold");
    peakMenu_->appendString(MenuId::DeactivatePeakHold, "&Deactivate Peak Hold");
    peakMenu_->appendSeparator();
    peakMenu_->appendString(MenuId::Cancel, "&Cancel");

    programMenu_.emplace();
    // Item ids are the program index plus one, because 0 is Cancel: the first program is item 1
    // and programMenuChoice loads index 0. The count must stay below 1000, the id of the old
    // preset item.
    for (int i = 0; i < kFactoryProgramCount; ++i)
        appendMenuItemWrapped(*programMenu_, i + 1, kFactoryPrograms[std::size_t(i)].name, system());
    programMenu_->appendSeparator();
    programMenu_->appendString(MenuId::OldPresetHandling, "&Use Old Preset Handling (global)");
    programMenu_->appendSeparator();
    programMenu_->appendString(MenuId::Cancel, "&Cancel");

    contextMenu_.emplace();
    contextMenu_->appendString(MenuId::WhatsThis, "&What's This?");
}

void EditorWindow::contextClick(const NotifyHeader& header)
{
    const Point at = system().cursorPos();
    if (header.id == ControlId::InputMeter || header.id == ControlId::OutputMeter) {
        system().popupMenu(*peakMenu_, *window(), at, [this](int choice) { peakMenuChoice(choice); });
        return;
    }
    // The id and the sender are copied out of the header, so the answer does not depend on the
    // header still existing when the choice arrives.
    const int id = header.id;
    Window* from = header.from;
    system().popupMenu(*contextMenu_, *window(), at, [this, id, from](int choice) {
        if (choice != MenuId::WhatsThis)
            return;
        HelpInfo info{true, id, from};
        showHelp(&info);
    });
}

void EditorWindow::peakMenuChoice(int choice)
{
    // A choice acts on both meters, whichever was clicked. Cancel matches neither branch and
    // changes nothing.
    for (QoMeter* meter : {c_.inputMeter.get(), c_.outputMeter.get()}) {
        if (choice == MenuId::ResetPeakHold)
            meter->resetPeaks();
        else if (choice == MenuId::ActivatePeakHold || choice == MenuId::DeactivatePeakHold)
            meter->setPeakHold(choice == MenuId::ActivatePeakHold);
    }
}

void EditorWindow::showHelp(const HelpInfo* info)
{
    if (!help_)
        return;
    if (info) {
        help_->show(info);
        return;
    }
    // F1: the focused control's topic, or the general one.
    Window* focused = system().focus();
    // Focus counts only when it is on a direct child of the editor's window. Otherwise the request
    // carries id 0 and the editor's own window.
    const bool ours = focused && focused->parent() == window();
    HelpInfo forFocus{ours, ours ? focused->id() : 0, ours ? focused : window()};
    help_->show(&forFocus);
}

void EditorWindow::programMenuClick()
{
    // Both states are read afresh at each opening, since these settings are shared and can change
    // between clicks.
    const bool grayed = SharedSettings::hostVersion.load() < kFirstChunkHostVersion;
    const bool checked = SharedSettings::oldPresetHandling.load() == 1;
    programMenu_->modify(MenuId::OldPresetHandling, "&Use Old Preset Handling (global)", grayed, checked);
    system().popupMenu(*programMenu_, *window(), system().cursorPos(),
                       [this](int choice) { programMenuChoice(choice); });
}

void EditorWindow::programMenuChoice(int choice)
{
    if (choice == MenuId::OldPresetHandling) {
        if (access_)
            access_->toggleOldPresetHandling();
    } else if (choice >= 1 && choice <= kFactoryProgramCount) {
        // The order matters: beginEdit saves the record for COMPARE before the load replaces it.
        // It also marks the number as edited, which loadFactory then overwrites with the program's
        // own number.
        beginEdit(kWholeRecordExceptLevels);
        loadFactory(choice - 1);
    }
}

} // namespace qo
