/*
 * Ties the core behaviours to the names content uses for them. Each type is added to the registry
 * under a text name, and each bound field pairs a name of its own with the member it fills, so
 * changing a string cuts off content that still uses the old one. Types with static state also
 * hand over a resetStatics function, and some fields carry range checks that run as content loads.
 */
#include "core/CoreComponents.h"

#include "core/CameraController.h"
#include "core/CarryShadow.h"
#include "core/IdleHint.h"
#include "core/Interactable.h"
#include "core/ItemMover.h"
#include "core/MainScript.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/LoadContext.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"

namespace farm {

void registerCoreComponents(platform::ComponentRegistry& registry) {
    registry.add<MainScript>("MainScript").field("bgTransform", &MainScript::bgTransform);
    registry.addStaticsReset(&MainScript::resetStatics);

    registry.add<CameraController>("CameraController")
        .field("arrayOfObjectsShownWhole", &CameraController::arrayOfObjectsShownWhole);
    registry.addStaticsReset(&CameraController::resetStatics);

    registry.add<SoundManager>("SoundManager")
        .field("effectSource", &SoundManager::effectSource)
        .field("loopSource", &SoundManager::loopSource)
        .field("buttonClick", &SoundManager::buttonClick)
        .field("dropSound", &SoundManager::dropSound)
        .field("homeSound", &SoundManager::homeSound);
    registry.addStaticsReset(&SoundManager::resetStatics);

    // originalScale, originalPosition and originalRotation are left unbound because Interactable's
    // awake and start take them from the scene object itself and would overwrite a loaded value.
    registry.add<Interactable>("Interactable")
        .field("arrayOfAreasToCollideWith", &Interactable::arrayOfAreasToCollideWith)
        .field("isAllowToDrag", &Interactable::isAllowToDrag)
        .field("isCheckDownwards", &Interactable::isCheckDownwards)
        .field("isAllowToChangeAnimation", &Interactable::isAllowToChangeAnimation)
        .field("animationToTrigger", &Interactable::animationToTrigger)
        .field("tappingSound", &Interactable::tappingSound)
        .field("arrayOfObjectPlacedSounds", &Interactable::arrayOfObjectPlacedSounds)
        .field("isLoopType", &Interactable::isLoopType)
        .field("ClipVolume", &Interactable::ClipVolume);

    registry.add<PlacingObjectData>("PlacingObjectData")
        .field("isTouchedObjectReset", &PlacingObjectData::isTouchedObjectReset)
        .field("isManualMode", &PlacingObjectData::isManualMode)
        .field("objectForReference_SP", &PlacingObjectData::objectForReference_SP)
        .field("objectForReference_SMI", &PlacingObjectData::objectForReference_SMI)
        .field("sortingOrderOfPlacingObject", &PlacingObjectData::sortingOrderOfPlacingObject)
        .field("isAutoGet", &PlacingObjectData::isAutoGet)
        .field("arrayOfPoints", &PlacingObjectData::arrayOfPoints)
        .field("clipToPlay", &PlacingObjectData::clipToPlay)
        .field("arrayOfObjectPlacedSounds", &PlacingObjectData::arrayOfObjectPlacedSounds)
        .field("isLoopType", &PlacingObjectData::isLoopType)
        .field("ClipVolume", &PlacingObjectData::ClipVolume);
    registry.add<PlacingObjectDataEventHandler>("PlacingObjectDataEventHandler");

    // The two scales are the ends of a blend over height: with BottomYLimit -4, minScaling 0.8 and
    // maxScaling 1.2, an item at y -2 is halfway and gets scale 1.0.
    registry.add<ItemMover>("ItemMover")
        .field("interactableLayer", &ItemMover::interactableLayer)
        .field("BottomYLimit", &ItemMover::BottomYLimit)
        .field("minScaling", &ItemMover::minScaling)
        .field("maxScaling", &ItemMover::maxScaling);
    // Interactable reads ItemMover::instance and IdleHint reads selectedItem, so a value kept from
    // earlier objects would reach both.
    registry.addStaticsReset(&ItemMover::resetStatics);

    registry.add<CarryShadow>("CarryShadow")
        .field("sprite", &CarryShadow::sprite)
        .field("nearAlpha", &CarryShadow::nearAlpha)
        .field("farAlpha", &CarryShadow::farAlpha)
        .field("fadeHeight", &CarryShadow::fadeHeight, platform::positive)
        .afterFields([](const CarryShadow& shadow, platform::LoadContext& context) {
            // The test is written as "not within range" so that NaN fails too; asking for below 0
            // or above 1 would let it through.
            for (const float alpha : {shadow.nearAlpha, shadow.farAlpha})
                if (!(alpha >= 0.0f && alpha <= 1.0f))
                    context.fail("nearAlpha and farAlpha are opacities from 0 to 1");
        });

    // A wiggleSeconds of 0 would end each wiggle on its first frame. The pause and the on/off
    // switch are not bound here, since IdleHint::ApplySettings takes them from the project
    // settings.
    registry.add<IdleHint>("IdleHint")
        .field("wiggleSeconds", &IdleHint::wiggleSeconds, platform::positive)
        .field("wiggleDegrees", &IdleHint::wiggleDegrees);
}

} // namespace farm
