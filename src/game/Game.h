#pragma once
// Everything the game is made of, registered in one place for the front ends and the tests.

#include "platform/content/ComponentRegistry.h"

namespace farm {

// A registry with the engine's components and every behaviour of the game, each module's statics
// on its reset list.
void registerGame(platform::ComponentRegistry& registry);

} // namespace farm
