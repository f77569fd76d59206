#include "effect/EditorBridge.h"

#include "host/EffectBase.h"

EditorBridge::EditorBridge(EffectBase* effect, EditorAccess* access)
    : EditorBase(effect), access(access) {
  effect->setEditor(this);
}

std::int32_t EditorBridge::getRect(ERect** rect) {
  *rect = &editorRect;
  return 1;
}

// The window does not exist yet in this build: opening takes the path of a window that could
// not be created, which still answers 1 and leaves `window` none.
std::int32_t EditorBridge::open(void* parentWindow) {
  systemWindow = parentWindow;
  return 1;
}

void EditorBridge::close() {
  delete window;
  window = nullptr;
}

void EditorBridge::idle() {
  if (updateFlag != 0) {
    updateFlag = 0;
    updateIndex(pendingIndex);
  }
}

void EditorBridge::updateIndex(std::int32_t index) {
  if (pendingRecord == nullptr || window == nullptr) return;
  window->refreshFromRecord(index == kRefreshParameter ? kRefreshParameter : kWholeRecord,
                            pendingRecord);
}

void EditorBridge::postUpdateRecord(std::int32_t index, const ProgramRecord* record,
                                    std::int32_t) {
  pendingRecord = record;
  pendingIndex = index;
  updateFlag = 1;
}
