// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorScale.h"

namespace qo {

int chooseEditorScale(std::int32_t setting, double dpi)
{
    if (setting == 1 || setting == 2)
        return int(setting);
    return dpi >= kDenseScreenDpi ? 2 : 1;
}

int scaleOfHostFactor(double factor)
{
    if (!(factor > 0.0))
        return 0;
    return factor >= kHostFactorOfScale2 ? 2 : 1;
}

} // namespace qo
