#include "game/Game.h"

#include "characters/CharacterComponents.h"
#include "core/CoreComponents.h"

namespace farm {

void registerGame(platform::ComponentRegistry& registry) {
    registerCoreComponents(registry);
    registerCharacterComponents(registry);
}

} // namespace farm
