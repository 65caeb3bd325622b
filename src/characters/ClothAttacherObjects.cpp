/*
 * Decides where a garment ends up when it is let go. InteractedWith first tries the colliders
 * around it, then those on a ray straight down, and sends it home when neither search settles the
 * drop. A character swaps outfits with it, an area seats it, and ground lets it rest or fall.
 * Falls and moves onto points run as tweens, so what depends on the arrival waits in completion
 * callbacks.
 */
#include "characters/ClothAttacherObjects.h"

#include "characters/AreaSeating.h"
#include "characters/CharacterManager.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <glm/geometric.hpp>

#include <utility>

namespace farm {

void ClothAttacherObjects::start() {
    Interactable::start();
    mySpriteRenderer = getComponent<SpriteRenderer>();
}

void ClothAttacherObjects::InteractedWith() {
    Physics2D& physics = engine().physics();
    const Vec3 position = transform().worldPosition();
    // The search radius is a quarter of the drawn width: a picture 2 units wide searches 0.5 units
    // around its position.
    const float r = 0.25f * (mySpriteRenderer ? mySpriteRenderer->bounds().size.x : 0.0f);
    for (Collider2D* collider : physics.overlapCircleAll(Vec2(position), r)) {
        GameObject& object = collider->gameObject();
        // The first tagged collider settles the drop, so a garment that overlaps two characters
        // dresses only one of them.
        if (object.compareTag(targetObjectTag)) {
            if (auto* character = object.getComponent<CharacterManager>())
                DressTheCharacter(*character);
            else
                log().error("\"" + object.name() + "\" is tagged \"" + targetObjectTag +
                            "\" but has no CharacterManager to dress");
            return;
        }
        if (auto* area = collider->getComponent<PlacingObjectData>()) {
            if (PlaceInListedArea(*collider, *area, false))
                return;
            // An area that refuses the garment is not tried as ground as well, even if it carries
            // that tag.
            continue;
        }
        // It already touches the ground here, so it stays at this height and needs no fall, only
        // the sound and the ordering.
        if (object.compareTag("Ground")) {
            SoundManager::PlayShared(&SoundManager::dropSound);
            ChangeMySortingOrderAccordingToWorld();
            return;
        }
    }
    // The character tag is not looked at on the ray, so a garment let go above a character is not
    // put on her this way.
    for (const RaycastHit2D& hit : physics.raycastAll(Vec2(position), Vec2(0.0f, -1.0f))) {
        if (auto* area = hit.collider->getComponent<PlacingObjectData>()) {
            if (PlaceInListedArea(*hit.collider, *area, true))
                return;
        } else if (hit.collider->gameObject().compareTag("Ground")) {
            // The hit only shows that ground lies below. GoToGround chooses its own target, the
            // nearest tagged object, which need not be this one.
            GoToGround();
            return;
        }
    }
    // Nothing takes it and no ground lies below: left there it would hang off the room, still on
    // the drag layer, so it goes home like any other item.
    SoundManager::PlayShared(&SoundManager::homeSound);
    ResetMe();
}

bool ClothAttacherObjects::PlaceInListedArea(const Collider2D& collider, PlacingObjectData& area,
                                             bool below) {
    const Landing landing = FindLanding(collider, area,
                                        below ? "We raycasted and get an area with points or nor.."
                                              : "Object is dragged inside an area");
    if (!landing.found)
        return false;
    // With -1 the area takes the garment without a point, so SeatInArea handles it and the steps
    // for points below are skipped.
    if (landing.point == -1) {
        SeatInArea(*this, collider, area, below);
        return true;
    }
    Transform& point = *area.arrayOfPoints.at(static_cast<std::size_t>(landing.point));
    if (!below)
        PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType, area.myAudioSource);
    // Seated before the clip is chosen, because root() below has to find the object the garment
    // now hangs in.
    SeatUnder(*this, point, area);
    engine().tweens().move(transform(), point.worldPosition(), 0.25f);
    if (!below && area.isTouchedObjectReset)
        ShrinkAwayAndShowAgainAtTheStart();
    // Put on a point around it, the whole thing it now hangs in plays the clip; below, the garment.
    if (area.clipToPlay)
        PlayAnimationState(below ? gameObject() : transform().root().gameObject(), area.clipToPlay);
    return true;
}

void ClothAttacherObjects::ShrinkAwayAndShowAgainAtTheStart() {
    // Made after the move onto the point, with the same length: the move completes first.
    engine().tweens().scale(transform(), 0.0f, 0.25f).onComplete(*this, [this] {
        // The garment leaves the area and jumps back while its scale is 0, so the jump is not
        // seen; then it grows to its old size over a second.
        transform().detachFromParent();
        transform().setWorldPosition(originalPosition);
        engine().tweens().scale(transform(), originalScale, 1.0f);
    });
}

void ClothAttacherObjects::DressTheCharacter(CharacterManager& character) {
    // The swap comes first because ChangeMyDressTo does not write currentDressNumber, and the
    // index left here picks the folded picture. If she wears 2 and the garment holds 5, she ends
    // up in 5 and the garment shows texture 2.
    std::swap(character.currentDressNumber, currentIndexHolding);
    character.ChangeMyDressTo(character.currentDressNumber);
    if (currentIndexHolding >= 0 && currentIndexHolding < static_cast<int>(arrayOfFoldedTextures.size()) &&
        mySpriteRenderer)
        mySpriteRenderer->sprite = arrayOfFoldedTextures[static_cast<std::size_t>(currentIndexHolding)];
    else
        log().error("\"" + gameObject().name() + "\" has no folded texture " +
                    std::to_string(currentIndexHolding) + " to show");
    // The old box fits the old picture: a new one takes the size of the new sprite.
    if (auto* old = getComponent<BoxCollider2D>())
        engine().destroy(*old);
    gameObject().addComponent<BoxCollider2D>().fitToSprite();
    GoToGround();
}

void ClothAttacherObjects::GoToGround() {
    const Vec3 position = transform().worldPosition();
    const Transform* ground = nullptr;
    float nearest = 0.0f;
    for (const GameObject* candidate : engine().findObjectsWithTag("Ground")) {
        const float distance = glm::distance(candidate->transform().worldPosition(), position);
        // The first candidate is accepted at whatever distance; of two equally near, the earlier
        // one stays.
        if (!ground || distance < nearest) {
            ground = &candidate->transform();
            nearest = distance;
        }
    }
    if (!ground) {
        log().error("\"" + gameObject().name() + "\" finds no object tagged \"Ground\" to fall onto");
        return;
    }
    // Only y changes, so the garment drops straight down whichever object was chosen. The ordering
    // goes by height and therefore waits for the landing.
    engine().tweens().moveY(transform(), ground->worldPosition().y, 0.5f).onComplete(*this, [this] {
        SoundManager::PlayShared(&SoundManager::dropSound);
        ChangeMySortingOrderAccordingToWorld();
    });
}

} // namespace farm
