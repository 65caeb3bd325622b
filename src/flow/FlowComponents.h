#pragma once
// The scene flow's behaviours, by their scene-file names: the catalogue and loading screen, the
// fader and curtain, the exits, and the popups.

#include "platform/content/ComponentRegistry.h"

namespace farm {

void registerFlowComponents(platform::ComponentRegistry& registry);

} // namespace farm
