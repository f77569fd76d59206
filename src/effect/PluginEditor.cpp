// The plug-in's editor is the X11 one, inside the host's window. It is installed as the library
// loads, before a host can make an instance; making it touches no display.
#include "editor/HostedEditor.h"
#include "effect/EditorFactory.h"

namespace {

__attribute__((constructor)) void installEditor() { setEditorFactory(&qo::openHostedEditor); }

}  // namespace
