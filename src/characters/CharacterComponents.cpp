#include "characters/CharacterComponents.h"

#include "characters/CharacterBarController.h"

namespace farm {

void registerCharacterComponents(platform::ComponentRegistry& registry) {
    registry.add<CharacterBarController>("CharacterBarController")
        .field("isAutoGetStandingPoints", &CharacterBarController::isAutoGetStandingPoints)
        .field("arrayOfStandingPoints", &CharacterBarController::arrayOfStandingPoints)
        .field("CharacterScalingUpFactor", &CharacterBarController::CharacterScalingUpFactor);
    registry.addStaticsReset(&CharacterBarController::resetStatics);
}

} // namespace farm
