#include "characters/CharacterComponents.h"

#include "characters/AttacherObjects.h"
#include "characters/CharacterBarController.h"
#include "characters/ThreadRenderer.h"

namespace farm {

void registerCharacterComponents(platform::ComponentRegistry& registry) {
    registry.add<CharacterBarController>("CharacterBarController")
        .field("isAutoGetStandingPoints", &CharacterBarController::isAutoGetStandingPoints)
        .field("arrayOfStandingPoints", &CharacterBarController::arrayOfStandingPoints)
        .field("CharacterScalingUpFactor", &CharacterBarController::CharacterScalingUpFactor);
    registry.addStaticsReset(&CharacterBarController::resetStatics);

    registry.add<AttacherObjects>("AttacherObjects", "Interactable")
        .field("startingStaticPoint", &AttacherObjects::startingStaticPoint)
        .field("endingMovingPoint", &AttacherObjects::endingMovingPoint)
        .field("ThreadTemplate", &AttacherObjects::ThreadTemplate)
        .field("threadMaterial", &AttacherObjects::threadMaterial)
        .field("threadColor", &AttacherObjects::threadColor)
        .field("threadWidth", &AttacherObjects::threadWidth);
    registry.add<ThreadRenderer>("ThreadRenderer")
        .field("arrayOfThreadPoints", &ThreadRenderer::arrayOfThreadPoints);
}

} // namespace farm
