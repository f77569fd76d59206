// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/MenuWrapping.h"

namespace qo {

void appendMenuItemWrapped(Menu& menu, int id, const char* text, const WindowSystem& system)
{
    const int itemHeight = system.menuItemHeight();
    const int rows = itemHeight > 0 ? system.screenSize().height / itemHeight : 0;
    // A screen of four item heights or fewer cannot hold a column: every item starts one.
    const int perColumn = rows - 4 > 0 ? rows - 4 : 1;
    const int n = menu.itemCount();
    menu.appendString(id, text, n > 0 && n % perColumn == 0);
}

} // namespace qo
