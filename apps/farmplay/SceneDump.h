#pragma once
// What a run leaves behind for inspection: the active scene, the time scale and every object's
// path, parent, own flag, placement, tag and renderers.

#include "platform/Engine.h"
#include "platform/content/Json.h"

namespace farmplay {

platform::Json dumpScene(const platform::Engine& engine);

} // namespace farmplay
