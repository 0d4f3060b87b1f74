#pragma once
// The C interface's handle seen from C++ inside this project: the desktop program makes the UI
// through it with options of its own and reaches the UI object for what only it does (its main
// loop, the automation bridge's dumps, the tools' memory figures).
#include "embed/gamecentre.h"
#include "embed/ui_core.h"

namespace embed {

// gc_create with the desktop program's options: the config's fields replace the matching ones
// of `base`, the rest of `base` stands. Never throws; errors as gc_create's.
gc_status create(const gc_config* config, const CoreOptions& base, gc_ui** out);
// The UI object behind a handle made by gc_create.
UiCore& core(gc_ui* ui);

}  // namespace embed
