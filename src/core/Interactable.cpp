/*
 * Decides where a dropped item ends up and gives it the parent, scale, drawing order, sound and
 * animation that go with the place. awake and start record the item's home, which ResetMe
 * restores. ItemMover detaches the item when a drag begins and calls InteractedWith after it ends;
 * that tries the areas around the item, then ground at the same spot, then what lies straight
 * below, and may send the item home. Landings that need travel are tweens whose callbacks do the
 * last steps, so an item can still be moving when the call returns.
 */
#include "core/Interactable.h"

#include "core/ItemMover.h"
#include "core/MainScript.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Tweens.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include "platform/content/ProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace farm {

// With maxHeightFromCenter 5, an item at y 2 gets 500 - 200 = 300 and one at y -1 gets 600, so the
// lower item is drawn in front. Both terms are cut to whole steps before subtracting.
int HeightSortingOrder(float y) {
    return std::abs(static_cast<int>(MainScript::maxHeightFromCenter * 100.0f) -
                    static_cast<int>(y * 100.0f));
}

const Transform* NearestGroundBelow(Physics2D& physics, Vec3 position) {
    // A ground is accepted below this distance only.
    constexpr float farthestGround = 100.0f;
    const Transform* ground = nullptr;
    float nearest = farthestGround;
    for (const RaycastHit2D& hit : physics.raycastAll(Vec2(position), Vec2(0.0f, -1.0f))) {
        if (!hit.collider->gameObject().compareTag("Ground"))
            continue;
        // Measured to the ground object's own position, not to the point the ray hit, which
        // matches DetectNearestGround: the fall ends at that position's y. From (0, 5) a ground
        // placed at (3, 1) in the same plane counts as 5 away.
        const float distance = glm::distance(hit.collider->transform().worldPosition(), position);
        if (distance < nearest) {
            nearest = distance;
            ground = &hit.collider->transform();
        }
    }
    return ground;
}

namespace {
void playEffect(const SoundClip& clip) {
    if (SoundManager::instance)
        SoundManager::instance->PlayEffect(clip);
}
} // namespace

void PlayAnimationState(GameObject& object, const AnimationClipAsset& clip) {
    if (!clip)
        return;
    if (auto* animator = object.getComponent<Animator>())
        animator->play(clip->name);
    else
        object.engine().log().error("\"" + object.name() + "\" has no Animator to play \"" + clip->name +
                                    "\"");
}

// True means that an Animator exists, even if it has no clip to play. ItemMover relies on this
// when it picks up an item that was last placed on a machine: only then does it release the
// machine and forget it.
bool PlayFirstAnimation(GameObject& object) {
    auto* animator = object.getComponent<Animator>();
    if (!animator)
        return false;
    if (!animator->clips.empty() && animator->clips.front())
        animator->play(animator->clips.front()->name);
    return true;
}

void Interactable::awake() {
    originalScale = transform().localScale();
    originalPosition = transform().localPosition();
    gameObject().setLayer(engine().project().physicsLayerNumber("InteractableObject"));
}

// The own audio source is made only for loop items, which is why PlayLoopSound and StopLoopSound
// first check for one. The width in boundsArea later sets how far InteractedWith searches; an item
// that draws nothing keeps the field's default.
void Interactable::start() {
    initParent = transform().parent();
    originalRotation = transform().localRotation();
    initAllowToDrag = isAllowToDrag;
    initSortingOrder = GetLowesetSortingOrder();
    if (auto* sprite = getComponentInChildren<SpriteRenderer>())
        boundsArea = sprite->bounds().size.x;
    else if (auto* mesh = getComponentInChildren<SkinnedSpriteMesh>())
        boundsArea = mesh->bounds().size.x;
    if (isLoopType)
        myAudioSource = AudioSource::addLooping(gameObject(), ClipVolume);
}

int Interactable::GetLowesetSortingOrder() const {
    int lowest = std::numeric_limits<int>::max();
    const auto lower = [&lowest](const Renderer& renderer) {
        lowest = std::min(lowest, renderer.sortingOrder);
    };
    gameObject().forEachInChildren<SpriteRenderer>(true, lower);
    gameObject().forEachInChildren<SkinnedSpriteMesh>(true, lower);
    // The untouched start value means no renderer was found. It must not escape, because callers
    // do arithmetic with the result.
    return lowest == std::numeric_limits<int>::max() ? 0 : lowest;
}

int Interactable::GetHighestSortingOrder() const {
    int highest = std::numeric_limits<int>::min();
    const auto higher = [&highest](const Renderer& renderer) {
        highest = std::max(highest, renderer.sortingOrder);
    };
    gameObject().forEachInChildren<SpriteRenderer>(true, higher);
    gameObject().forEachInChildren<SkinnedSpriteMesh>(true, higher);
    return highest == std::numeric_limits<int>::min() ? 0 : highest;
}

void Interactable::ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer) {
    MoveSortingOrders(l, sortingOrderLayer, GetLowesetSortingOrder());
}

// With orders 3, 5 and 9, l = 200 and lowest = 3, the result is 200, 202 and 206. The lowest order
// has to be found before the first renderer is changed; looking it up again midway would spoil the
// distances.
void Interactable::MoveSortingOrders(int l, const std::string& sortingOrderLayer, int lowest) {
    const auto move = [&](Renderer& renderer) {
        renderer.setSortingLayerName(sortingOrderLayer);
        renderer.sortingOrder = l + renderer.sortingOrder - lowest;
    };
    gameObject().forEachInChildren<SpriteRenderer>(true, move);
    gameObject().forEachInChildren<SkinnedSpriteMesh>(true, move);
}

void Interactable::ResetMe() {
    // The parent comes first because the scale and position that follow are relative to it.
    // Setting the scale also undoes the shrink to 0 that ShrinkAndGoHome leaves behind.
    transform().setParent(initParent.get());
    transform().setLocalScale(originalScale);
    transform().setLocalPosition(originalPosition);
    transform().setWorldRotation(originalRotation);
    isAllowToDrag = initAllowToDrag;
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Default");
}

void Interactable::StartAction() {
    OnTouchDown.raise();
}
void Interactable::EndAction() {
    OnTouchEnded.raise();
}

const SoundClip& Interactable::PickRandom(const std::vector<SoundClip>& sounds) {
    return sounds[static_cast<std::size_t>(random().range(0, static_cast<int>(sounds.size())))];
}

// The sounds passed in, those of the area, win over the item's own, which are used only if that
// list is empty. A looping area without an audio source stays silent and does not fall back to the
// item's sounds.
void Interactable::PlayARandomPlaceOrItemSound(const std::vector<SoundClip>& PODSounds, bool isLoop,
                                               const Ref<AudioSource>& mySource) {
    if (!PODSounds.empty()) {
        const SoundClip& clip = PickRandom(PODSounds);
        if (!isLoop) {
            playEffect(clip);
        } else if (mySource) {
            mySource->clip = clip;
            mySource->play();
        }
        return;
    }
    if (arrayOfObjectPlacedSounds.empty())
        return;
    if (isLoopType)
        PlayLoopSound();
    else
        playEffect(PickRandom(arrayOfObjectPlacedSounds));
}

void Interactable::PlayLoopSound() {
    if (!myAudioSource || arrayOfObjectPlacedSounds.empty())
        return;
    myAudioSource->clip = PickRandom(arrayOfObjectPlacedSounds);
    myAudioSource->play();
}

void Interactable::StopLoopSound() {
    if (!myAudioSource)
        return;
    myAudioSource->stop();
    myAudioSource->clip = nullptr;
}

// Depends on the item's present height, so callers that move the item run it after the move has
// ended. It also takes the renderers out of the layer used while dragging.
void Interactable::ChangeMySortingOrderAccordingToWorld() {
    const int l = HeightSortingOrder(transform().worldPosition().y);
    if (ItemMover::instance)
        ItemMover::instance->ChangeMyScaleAccordingToWorld(transform());
    ChangeMySortingOrderAccordingToPlace(l, "Default");
}

void Interactable::DetectNearestGround(bool onGround) {
    Physics2D& physics = engine().physics();
    const Vec3 position = transform().worldPosition();
    if (onGround) {
        // InteractedWith passes false for onGround, as it has already looked for ground at the
        // drop spot by then.
        for (const Collider2D* collider : physics.overlapCircleAll(Vec2(position), 0.1f))
            if (collider->gameObject().compareTag("Ground")) {
                SoundManager::PlayShared(&SoundManager::dropSound);
                ChangeMySortingOrderAccordingToWorld();
                return;
            }
    }
    const Transform* ground = NearestGroundBelow(physics, position);
    if (!ground)
        return;
    // Heard as it lands, not as it is let go; a fall the game arranged in a hush lands silently too.
    const bool heard = !SoundManager::hushed();
    // The hush is read now and carried into the callback, since it may be over by the time the
    // fall ends half a second later.
    engine().tweens().moveY(transform(), ground->worldPosition().y, 0.5f).onComplete(*this, [this, heard] {
        if (heard)
            SoundManager::PlayShared(&SoundManager::dropSound);
        ChangeMySortingOrderAccordingToWorld();
    });
}

// `found` is separate from `point` because -1 alone would be ambiguous: an area without points
// gives {true, -1}, while one whose points are all taken gives {false, -1} and lets the caller try
// the next collider.
Interactable::Landing Interactable::FindLanding(const Collider2D& collider, const PlacingObjectData& area,
                                                const char* logLine) {
    for (std::size_t i = 0; i < arrayOfAreasToCollideWith.size(); ++i) {
        if (arrayOfAreasToCollideWith[i].get() != &collider)
            continue;
        log().info(logLine);
        if (area.arrayOfPoints.empty())
            return {true, -1};
        if (const int k = FindNearestAvailableChildPointInArea(static_cast<int>(i)); k != -1)
            return {true, k};
    }
    return {};
}

// Gives each point a value and returns the index of the smallest. Values 100 (taken), 3 and 2
// choose index 2, and a list of nothing but 100s returns -1. The point the item already sits on
// beats any free one, so the item stays there.
int Interactable::FindNearestAvailableChildPointInArea(int Index) {
    const Collider2D* collider = arrayOfAreasToCollideWith.at(static_cast<std::size_t>(Index)).get();
    auto* area = collider ? collider->getComponent<PlacingObjectData>() : nullptr;
    if (!area || area->arrayOfPoints.empty())
        return -1;
    // A taken point is worth this much, and the point the item already sits on -1.
    constexpr float taken = 100.0f;
    const Vec3 position = transform().worldPosition();
    std::vector<float> values;
    for (const Ref<Transform>& point : area->arrayOfPoints) {
        if (!point)
            values.push_back(taken);
        else if (point->childCount() == 0)
            values.push_back(glm::distance(position, point->worldPosition()));
        else
            values.push_back(transform().parent() == point.get() ? -1.0f : taken);
    }
    // A taken first point starts as "no choice" but still sets the value to beat, so another taken
    // point, being equal, cannot replace it.
    int choice = values[0] == taken ? -1 : 0;
    float best = values[0];
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] < best) {
            choice = static_cast<int>(i);
            best = values[i];
        }
    return choice;
}

// The item becomes the point's child before it travels, which marks the point as taken at once for
// other drops. The scale and rotation are set after the parent because they are relative to it.
void Interactable::PlaceOnPoint(PlacingObjectData& area, int k) {
    PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType, area.myAudioSource);
    Transform& point = *area.arrayOfPoints.at(static_cast<std::size_t>(k));
    transform().setParent(&point);
    transform().setLocalScale(originalScale);
    transform().setLocalRotation(originalRotation);
    ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
    Ref<Transform> placedOn(point);
    // The area's placed event waits for the end of the move, and is skipped if the point is gone
    // by then.
    engine().tweens().move(transform(), point.worldPosition(), 0.25f).onComplete(area, [&area, placedOn] {
        if (placedOn)
            area.PlayObjectPlacedEvent(*placedOn);
    });
}

void Interactable::ShrinkAndGoHome() {
    // Made after the placing move, with the same length: the move completes first.
    engine().tweens().scale(transform(), 0.0f, 0.25f).onComplete(*this, [this] { ResetMe(); });
}

void Interactable::PlayOwnAnimation(const AnimationClipAsset& clip) {
    PlayAnimationState(gameObject(), clip);
}

// The item itself plays the animation here, whereas on an area with points the area's object plays
// it. Remembering the area lets ItemMover return its object to its first clip at the next pick-up.
void Interactable::FinishOnAreaWithoutPoints(PlacingObjectData& area) {
    if (animationToTrigger)
        PlayOwnAnimation(animationToTrigger);
    lastInteractedWithObject = area.gameObject();
}

void Interactable::InteractedWith() {
    Physics2D& physics = engine().physics();
    const Vec3 position = transform().worldPosition();

    bool groundHere = false;
    // The radius is a quarter of the drawn width: an item 2 units wide reaches 0.5. Ground is only
    // noted in this loop, so an area that takes the item wins over ground whichever collider comes
    // first.
    for (Collider2D* collider : physics.overlapCircleAll(Vec2(position), boundsArea * 0.25f)) {
        auto* area = collider->getComponent<PlacingObjectData>();
        if (!area || !area->enabled()) {
            groundHere = groundHere || collider->gameObject().compareTag("Ground");
            continue;
        }
        const Landing landing = FindLanding(*collider, *area, "Object is dragged inside an area");
        if (!landing.found)
            continue;
        if (landing.point == -1) {
            transform().setParent(&area->transform());
            transform().setLocalScale(originalScale);
            ChangeMySortingOrderAccordingToWorld();
            FinishOnAreaWithoutPoints(*area);
            return;
        }
        PlaceOnPoint(*area, landing.point);
        // Returns before the area is remembered, as the item goes home and does not stay there.
        if (area->isTouchedObjectReset) {
            ShrinkAndGoHome();
            return;
        }
        // A clip of the area is played by the item and takes precedence over the item's
        // animationToTrigger.
        if (area->clipToPlay) {
            PlayOwnAnimation(area->clipToPlay);
            lastInteractedWithObject = area->gameObject();
            return;
        }
        if (animationToTrigger) {
            // The item sits on the point at once and the machine plays; the move never completes.
            engine().tweens().pause(transform());
            // PlaceOnPoint has made the item a child of the point, so local zero is the point
            // itself. As the move is held, the area's placed event is not raised on this path.
            transform().setLocalPosition(Vec3(0.0f));
            PlayAnimationState(area->gameObject(), animationToTrigger);
            // While the item is in it, the machine can be picked up without being put back to its
            // first clip. ItemMover sets the flag again when the item is taken out.
            if (auto* machine = area->getComponent<Interactable>())
                machine->isAllowToChangeAnimation = false;
        }
        lastInteractedWithObject = area->gameObject();
        return;
    }
    if (groundHere) {
        SoundManager::PlayShared(&SoundManager::dropSound);
        ChangeMySortingOrderAccordingToWorld();
        return;
    }
    // With this switch off only a ground can catch the item; areas below it are not searched.
    if (!isCheckDownwards) {
        DetectNearestGround(false);
        return;
    }

    bool groundBelow = false;
    // The same choice as above, but along a ray straight down: areas that list no room are passed
    // over and ground is only noted until the ray's hits are used up.
    for (const RaycastHit2D& hit : physics.raycastAll(Vec2(position), Vec2(0.0f, -1.0f))) {
        auto* area = hit.collider->getComponent<PlacingObjectData>();
        if (!area || !area->enabled()) {
            groundBelow = groundBelow || hit.collider->gameObject().compareTag("Ground");
            continue;
        }
        const Landing landing =
            FindLanding(*hit.collider, *area, "We raycasted and get an area with points or nor..");
        if (!landing.found)
            continue;
        if (landing.point == -1) {
            transform().setParent(&area->transform());
            transform().setLocalScale(originalScale);
            // The item drops straight down, keeping its x, to the height of the area's own
            // position. Drawing order and depth scale wait for the callback because they follow
            // from the final height.
            const Vec3 below(position.x, area->transform().worldPosition().y, 0.0f);
            engine().tweens().move(transform(), below, 0.5f).onComplete(*this, [this] {
                ChangeMySortingOrderAccordingToWorld();
            });
            FinishOnAreaWithoutPoints(*area);
            return;
        }
        PlaceOnPoint(*area, landing.point);
        if (area->isTouchedObjectReset)
            ShrinkAndGoHome();
        if (area->clipToPlay)
            PlayOwnAnimation(area->clipToPlay);
        lastInteractedWithObject = area->gameObject();
        return;
    }
    // Ground somewhere below lets the item fall; with neither an area nor ground under it, the
    // item is sent home.
    if (groundBelow) {
        DetectNearestGround(false);
    } else {
        SoundManager::PlayShared(&SoundManager::homeSound);
        ResetMe();
    }
}

} // namespace farm
