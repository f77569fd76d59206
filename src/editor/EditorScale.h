// Which scale the editor opens at: the settings file's EditorScale when it is 1 or 2; otherwise
// (0, absent or anything else) the desktop's text resolution decides, 2 from 144 dots per inch.
#pragma once

#include <cstdint>

namespace qo {

constexpr const char* kEditorScaleSetting = "EditorScale";
constexpr double kDenseScreenDpi = 144.0;

// `setting` is the settings file's value (0 when absent), `dpi` the desktop's (0 when unknown).
int chooseEditorScale(std::int32_t setting, double dpi);

} // namespace qo
