/*
 * Fills one registry by passing it to each module's register function in turn, the engine's first
 * and the rewards' last. The modules decide what they add; this function holds only the list, so a
 * new module needs its call here.
 */
#include "game/Game.h"

#include "activities/ActivityComponents.h"
#include "characters/CharacterComponents.h"
#include "core/CoreComponents.h"
#include "flow/FlowComponents.h"
#include "persistence/PersistenceComponents.h"
#include "platform/EngineComponents.h"
#include "props/PropComponents.h"
#include "rewards/RewardComponents.h"
#include "services/ServiceComponents.h"

namespace farm {

void registerGame(platform::ComponentRegistry& registry) {
    platform::registerEngineComponents(registry);
    registerServiceComponents(registry);
    registerCoreComponents(registry);
    registerCharacterComponents(registry);
    registerPropComponents(registry);
    registerPersistenceComponents(registry);
    registerActivityComponents(registry);
    registerFlowComponents(registry);
    registerRewardComponents(registry);
}

} // namespace farm
