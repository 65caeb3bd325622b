#include "game/Game.h"

#include "core/CoreComponents.h"

namespace farm {

void registerGame(platform::ComponentRegistry& registry) { registerCoreComponents(registry); }

} // namespace farm
