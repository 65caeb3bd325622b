/*
 * Gives the component registry the names under which the character behaviours, their fields and
 * some of their methods are known. Each add call ties a name to a C++ type, and the chained calls
 * tie further names to its members. The order of the chained calls follows no dependency between
 * them, but the strings have to agree with whatever refers to them by name.
 */
#include "characters/CharacterComponents.h"

#include "characters/AttacherObjects.h"
#include "characters/CharacterBarController.h"
#include "characters/CharacterManager.h"
#include "characters/ClothAttacherObjects.h"
#include "characters/HingeMachinesObjects.h"
#include "characters/InteractableEventHandler.h"
#include "characters/ObjectRandomFlyingScript.h"
#include "characters/ThreadRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace farm {

// A C++ member may be renamed freely as long as its string stays; changing a string breaks
// whatever looks the member up by it.
void registerCharacterComponents(platform::ComponentRegistry& registry) {
    // The camera, the renderer and the button component are left out because the bar's start
    // method finds them itself. Only the button's transform is named here, and the button is taken
    // from it.
    registry.add<CharacterBarController>("CharacterBarController")
        .field("isAutoGetStandingPoints", &CharacterBarController::isAutoGetStandingPoints)
        .field("arrayOfStandingPoints", &CharacterBarController::arrayOfStandingPoints)
        .field("CharacterScalingUpFactor", &CharacterBarController::CharacterScalingUpFactor)
        .field("isScrollingOff", &CharacterBarController::isScrollingOff)
        .field("isCharacterPanelOpen", &CharacterBarController::isCharacterPanelOpen)
        .field("CharacterScalingDownFactor", &CharacterBarController::CharacterScalingDownFactor)
        .field("MakeScalingUpFactor_CharacterScale", &CharacterBarController::MakeScalingUpFactor_CharacterScale)
        .field("characterPanelTransform", &CharacterBarController::characterPanelTransform)
        .field("ButtonYPositionWithHiddenPanel", &CharacterBarController::ButtonYPositionWithHiddenPanel)
        .field("ButtonYPositionWithShowingPanel", &CharacterBarController::ButtonYPositionWithShowingPanel)
        .method("PanelButtonFunction", &CharacterBarController::PanelButtonFunction)
        .method("OpenPanel", &CharacterBarController::OpenPanel)
        .method("ClosePanel", &CharacterBarController::ClosePanel);
    // The static instance belongs to no single component, so its reset is registered separately;
    // without it the pointer would outlast a reset of the other statics.
    registry.addStaticsReset(&CharacterBarController::resetStatics);

    // The second argument names the base behaviour, matching the C++ inheritance. The thread in
    // use, the end point and the initial position have no names here.
    registry.add<AttacherObjects>("AttacherObjects", "Interactable")
        .field("startingStaticPoint", &AttacherObjects::startingStaticPoint)
        .field("endingMovingPoint", &AttacherObjects::endingMovingPoint)
        .field("ThreadTemplate", &AttacherObjects::ThreadTemplate)
        .field("threadMaterial", &AttacherObjects::threadMaterial)
        .field("threadColor", &AttacherObjects::threadColor)
        .field("threadWidth", &AttacherObjects::threadWidth);
    // The two sorting methods share a latch that ResetMyAnimatorEventValues releases, so the three
    // need to be reachable together: without the last, only the first sorting would take effect.
    registry.add<CharacterManager>("CharacterManager", "Interactable")
        .field("arrayOfDress", &CharacterManager::arrayOfDress)
        .field("currentDressNumber", &CharacterManager::currentDressNumber)
        .field("AutoGetParts", &CharacterManager::AutoGetParts)
        .field("arrayOfHands", &CharacterManager::arrayOfHands)
        .method("ChangeLeftHandSorting", &CharacterManager::ChangeLeftHandSorting)
        .method("ChangeRightHandSorting", &CharacterManager::ChangeRightHandSorting)
        .method("ResetMyAnimatorEventValues", &CharacterManager::ResetMyAnimatorEventValues);
    registry.add<ClothAttacherObjects>("ClothAttacherObjects", "Interactable")
        .field("arrayOfFoldedTextures", &ClothAttacherObjects::arrayOfFoldedTextures)
        .field("currentIndexHolding", &ClothAttacherObjects::currentIndexHolding)
        .field("targetObjectTag", &ClothAttacherObjects::targetObjectTag);
    registry.add<ThreadRenderer>("ThreadRenderer")
        .field("arrayOfThreadPoints", &ThreadRenderer::arrayOfThreadPoints);

    // Registered without a base name, unlike the behaviours above that name Interactable.
    registry.add<InteractableEventHandler>("InteractableEventHandler")
        .field("rotationAngle", &InteractableEventHandler::rotationAngle)
        .field("grainPS", &InteractableEventHandler::grainPS)
        .field("soundToPlay", &InteractableEventHandler::soundToPlay);
    registry.add<HingeMachinesObjects>("HingeMachinesObjects")
        .field("IK_CCD", &HingeMachinesObjects::IK_CCD)
        .field("focusPoint", &HingeMachinesObjects::focusPoint);
    registry.add<ObjectRandomFlyingScript>("ObjectRandomFlyingScript")
        .field("objectMovementCurve", &ObjectRandomFlyingScript::objectMovementCurve)
        .field("speed", &ObjectRandomFlyingScript::speed);
}

} // namespace farm
