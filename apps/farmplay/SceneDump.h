#pragma once
// What a run leaves behind for inspection: the active scene, the time scale, every object's
// path, parent, own flag, physics layer, placement, tag and renderers, the preferences, and the
// game's process-wide state.

#include "platform/Engine.h"
#include "platform/content/Json.h"

namespace farmplay {

platform::Json dumpScene(const platform::Engine& engine);

} // namespace farmplay
