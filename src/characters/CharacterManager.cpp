/*
 * Decides where a dropped character ends up, and also handles her outfits and the drawing order of
 * her arms. InteractedWith tries the areas she touches, then the ground she touches, then whatever
 * lies straight below, and finally sends her home through ResetMyCharacter. That method may call
 * InteractedWith once more from the pick-up spot, with stopRecursion keeping the two from calling
 * each other without end. Going home relies on ItemMover::previousPosition and on the character
 * bar's current instance.
 */
#include "characters/CharacterManager.h"

#include "characters/AreaSeating.h"
#include "characters/CharacterBarController.h"
#include "core/ItemMover.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Layers.h"
#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include "platform/content/ProjectSettings.h"

#include <glm/geometric.hpp>

namespace farm {

namespace {
// A pick-up at or below this height was one from the character bar.
constexpr float barPickUpHeight = -3.5f;

const char* const insideLine = "Object is dragged inside an area";
const char* const belowLine = "We raycasted and get an area with points or nor..";
} // namespace

void CharacterManager::start() {
    Interactable::start();
    if (AutoGetParts) {
        // Index 0 is the left hand and index 1 the right, so both entries must exist before the
        // search writes to them.
        if (arrayOfHands.size() < 2)
            arrayOfHands.resize(2);
        for (Transform* part : getComponentsInChildren<Transform>()) {
            // The hand is the arm part's first child, so a part without children has none to
            // offer.
            if (part->childCount() == 0)
                continue;
            if (part->name() == "LeftArm_3")
                arrayOfHands[0] = &part->child(0);
            else if (part->name() == "RightArm_3")
                arrayOfHands[1] = &part->child(0);
        }
    }
    arrayOfBodyParts.clear();
    for (PlacingObjectData* area : getComponentsInChildren<PlacingObjectData>())
        arrayOfBodyParts.push_back(area);
    GetActiveDressNumber();
}

// If several outfits are active the last one counts; if none is, the number keeps the value it
// had.
void CharacterManager::GetActiveDressNumber() {
    for (std::size_t i = 0; i < arrayOfDress.size(); ++i)
        if (arrayOfDress[i] && arrayOfDress[i]->activeSelf())
            currentDressNumber = static_cast<int>(i);
}

// Takes off everything before checking the index, so an index out of range or an empty entry
// leaves her with no outfit on and an error in the log.
void CharacterManager::ChangeMyDressTo(int index) {
    for (const Ref<GameObject>& dress : arrayOfDress)
        if (dress)
            dress->setActive(false);
    if (index < 0 || index >= static_cast<int>(arrayOfDress.size()) ||
        !arrayOfDress[static_cast<std::size_t>(index)]) {
        log().error("\"" + gameObject().name() + "\" has no outfit " + std::to_string(index) + " to wear");
        return;
    }
    arrayOfDress[static_cast<std::size_t>(index)]->setActive(true);
}

void CharacterManager::InteractedWith() {
    // Undoes what the character bar switched off while she was seated there: her hands and, below,
    // her own area.
    for (std::size_t hand = 0; hand < 2 && hand < arrayOfHands.size(); ++hand)
        if (arrayOfHands[hand])
            arrayOfHands[hand]->gameObject().setActive(true);
    if (auto* ownArea = getComponent<PlacingObjectData>())
        ownArea->setEnabled(true);
    if (!isAllowToChangeAnimation) {
        DetectNearestGround(true);
        return;
    }

    Physics2D& physics = engine().physics();
    const Vec3 position = transform().worldPosition();
    // Areas and ground are looked for this far around the character, whatever its size.
    constexpr float dropRadius = 0.15f;
    bool groundTouched = false;
    // Touched ground is only noted here and acted on after the loop, so an area found later in the
    // list still wins over ground found earlier. A collider with an area on it does not count as
    // ground, whatever its tag.
    for (Collider2D* collider : physics.overlapCircleAll(Vec2(position), dropRadius)) {
        if (auto* area = collider->getComponent<PlacingObjectData>()) {
            if (SeatInListedArea(*collider, *area, insideLine, false))
                return;
        } else {
            groundTouched = groundTouched || collider->gameObject().compareTag("Ground");
        }
    }
    if (groundTouched) {
        SoundManager::PlayShared(&SoundManager::dropSound);
        ChangeMySortingOrderAccordingToWorld();
        return;
    }

    bool groundHit = false;
    // The same order of preference as above, now along a line straight down. The last argument
    // differs: an area found this way is below her, so she glides down to it.
    for (const RaycastHit2D& hit : physics.raycastAll(Vec2(position), Vec2(0.0f, -1.0f))) {
        if (auto* area = hit.collider->getComponent<PlacingObjectData>()) {
            if (SeatInListedArea(*hit.collider, *area, belowLine, true))
                return;
        } else {
            groundHit = groundHit || hit.collider->gameObject().compareTag("Ground");
        }
    }
    if (groundHit) {
        DetectNearestGround(false);
    } else {
        // Once: the second try from the pick-up spot is part of the same way home.
        if (!stopRecursion)
            SoundManager::PlayShared(&SoundManager::homeSound);
        ResetMyCharacter();
    }
}

// Returns false when the area offers no landing, and the caller then goes on to its next collider.
bool CharacterManager::SeatInListedArea(const Collider2D& collider, PlacingObjectData& area,
                                        const char* logLine, bool glideDown) {
    const Landing landing = FindLanding(collider, area, logLine);
    if (!landing.found)
        return false;
    // The value -1 stands for the area as a whole; other values are an index into its points, so 2
    // seats her on the third one.
    if (landing.point == -1) {
        SeatInArea(*this, collider, area, glideDown);
        lastInteractedWithObject = area.gameObject();
        return true;
    }
    // The checked access throws on an index beyond the list instead of reading past its end.
    SeatOnPoint(area, *area.arrayOfPoints.at(static_cast<std::size_t>(landing.point)));
    return true;
}

void CharacterManager::SeatOnPoint(PlacingObjectData& area, Transform& point) {
    PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType, area.myAudioSource);
    SeatUnder(*this, point, area);
    engine().tweens().move(transform(), point.worldPosition(), 0.25f);
    if (area.clipToPlay)
        PlayAnimationState(gameObject(), area.clipToPlay);
    lastInteractedWithObject = area.gameObject();
}

void CharacterManager::ResetMyCharacter() {
    log().info("Resetting the Character Position.");
    transform().setWorldRotation(originalRotation);
    const CharacterBarController* bar = CharacterBarController::instance.get();
    // The pick-up height tells the two ways home apart: from -4.2 she returns to a bar slot, from
    // -1 to her place in the scene.
    if (ItemMover::previousPosition.y <= barPickUpHeight) {
        if (Transform* slot = FreeStandingPoint(bar)) {
            transform().setParent(slot);
            transform().setLocalPosition(Vec3(0.0f));
            ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Character_Layer");
        } else {
            log().error(
                "\"" + gameObject().name() +
                "\" has no standing point of a character bar to go back to and stays where it was picked up");
            BackToThePickUpPosition();
        }
    } else {
        BackToThePickUpPosition();
        // The first pass sets the flag and tries the drop again from the pick-up spot. If that
        // finds nothing either, this method runs a second time, sees the flag, and leaves her at
        // that spot without a third try.
        if (!stopRecursion) {
            stopRecursion = true;
            InteractedWith();
        }
        // Cleared at the end so that the next failed drop gets its second try and its sound again.
        stopRecursion = false;
    }
    if (bar) {
        const float factor = bar->CharacterScalingUpFactor;
        transform().setLocalScale(Vec3(factor, factor, 1.0f));
    }
}

void CharacterManager::BackToThePickUpPosition() {
    transform().detachFromParent();
    transform().setWorldPosition(ItemMover::previousPosition);
}

// Null when there is no bar, no slot list or the chosen point has gone. With all slots taken the
// search answers 0, so the first slot is returned although someone stands there.
Transform* CharacterManager::FreeStandingPoint(const CharacterBarController* bar) const {
    if (!bar || bar->arrayOfStandingPoints.empty())
        return nullptr;
    const int i = bar->FindTheNearestChild_WithoutParent(transform());
    if (i < 0 || i >= static_cast<int>(bar->arrayOfStandingPoints.size()))
        return nullptr;
    return bar->arrayOfStandingPoints[static_cast<std::size_t>(i)].get();
}

void CharacterManager::ChangeMySortingOrderAccordingToWorld() {
    const Vec3 position = transform().worldPosition();
    const int itemLayer = engine().project().physicsLayerNumber("InteractableObject");
    // A project without that layer gives an empty mask; no neighbour is then found and the order
    // depends on height alone.
    const LayerMask items = itemLayer >= 0 ? LayerMask::of(itemLayer) : LayerMask::none();
    // An item standing just behind the character: the character is drawn above it.
    constexpr float neighbourDistance = 0.2f;
    int extra = 0;
    for (Collider2D* collider : engine().physics().overlapCircleAll(Vec2(position), 0.1f, items)) {
        const GameObject& other = collider->gameObject();
        const auto* item = other.getComponent<Interactable>();
        if (other.name() == gameObject().name() || !item)
            continue;
        const Vec3 at = other.transform().worldPosition();
        // A higher y means farther back. With a base order of 40 and such an item reaching 12, she
        // is placed at 52.
        if (glm::distance(at, position) <= neighbourDistance && at.y > position.y)
            extra = item->GetHighestSortingOrder();
    }
    const int base = HeightSortingOrder(position.y);
    if (ItemMover::instance)
        ItemMover::instance->ChangeMyScaleAccordingToWorld(transform());
    ChangeMySortingOrderAccordingToPlace(base + extra, "Default");
}

void CharacterManager::ChangeLeftHandSorting(int orderNumber) {
    SortArmMesh("LeftArm_2", orderNumber);
}

void CharacterManager::ChangeRightHandSorting(int orderNumber) {
    SortArmMesh("RightArm_2", orderNumber);
}

void CharacterManager::ResetMyAnimatorEventValues() {
    stopAnimationEvent = false;
}

void CharacterManager::SortArmMesh(const std::string& arm, int orderNumber) {
    // The first call after a reset wins, for either arm; later ones are ignored until
    // ResetMyAnimatorEventValues runs. The latch is set before the mesh is looked up, so a missing
    // mesh is logged once and not at each call.
    if (stopAnimationEvent)
        return;
    stopAnimationEvent = true;
    // An argument of 1 brings the arm to the front, anything else puts it at the back: with orders
    // from 5 to 20 the arm gets 21 or 4.
    const int order = orderNumber == 1 ? GetHighestSortingOrder() + 1 : GetLowesetSortingOrder() - 1;
    const Transform* armObject = transform().find("SpriteMeshes/" + arm);
    auto* mesh = armObject ? armObject->getComponent<SkinnedSpriteMesh>() : nullptr;
    if (!mesh) {
        log().error("\"" + gameObject().name() + "\" has no skinned mesh SpriteMeshes/" + arm + " to sort");
        return;
    }
    mesh->sortingOrder = order;
}

} // namespace farm
