#pragma once
// What makes a scene object an item the player can pick up, carry and drop. It remembers where
// the item started so that it can be sent home, keeps the item's drawing order as a whole,
// plays its sounds, announces the start and end of a drag, and decides where a dropped item
// lands (InteractedWith, which characters, clothes and threaded items replace).

#include "core/Platform.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

#include <string>
#include <vector>

namespace farm {

class PlacingObjectData;

using OnTocuhStart = Event<>;
using OnTocuhEnded = Event<>;

class Interactable : public Component {
public:
    std::vector<Ref<Collider2D>> arrayOfAreasToCollideWith;
    bool isAllowToDrag = true;
    bool isCheckDownwards = true;
    bool isAllowToChangeAnimation = true;
    AnimationClipAsset animationToTrigger;
    SoundClip tappingSound;
    std::vector<SoundClip> arrayOfObjectPlacedSounds;
    bool isLoopType = false;
    float ClipVolume = 0.5f;
    Ref<AudioSource> myAudioSource;
    Vec3 originalScale{1.0f};
    Vec3 originalPosition{0.0f};
    Quat originalRotation = identityRotation();

protected:
    Ref<Transform> initParent;
    int initSortingOrder = 0;
    bool initAllowToDrag = true;

public:
    Ref<GameObject> lastInteractedWithObject;
    OnTocuhStart OnTouchDown;
    OnTocuhEnded OnTouchEnded;

    // The drop: where the item ends up after it is let go.
    virtual void InteractedWith();
    void ResetMe();
    void StartAction();
    void EndAction();
    int GetLowesetSortingOrder() const;
    int GetHighestSortingOrder() const;
    // Every renderer moves to the layer; the lowest gets order l, the rest keep their distance.
    void ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer);
    // The same, for a caller that has already found the lowest order.
    void MoveSortingOrders(int l, const std::string& sortingOrderLayer, int lowest);
    // Drawing order and depth scale from the item's height.
    void ChangeMySortingOrderAccordingToWorld();
    // Stays where it is on a ground under it (onGround), or falls onto the nearest ground below.
    void DetectNearestGround(bool onGround);
    void PlayLoopSound();
    void StopLoopSound();

protected:
    void awake() override;
    void start() override;

    // Where a dropped item lands on an area it meets.
    struct Landing {
        bool found = false; // some entry of arrayOfAreasToCollideWith lists the area and has room
        int point = -1;     // the free point taken; -1 on an area without points
    };
    // The first entry of arrayOfAreasToCollideWith that lists the area's collider and has room for
    // the item; every entry listing it that is looked at logs `logLine`.
    Landing FindLanding(const Collider2D& collider, const PlacingObjectData& area, const char* logLine);
    // The nearest free point of the area at `Index` of arrayOfAreasToCollideWith, or -1.
    int FindNearestAvailableChildPointInArea(int Index);
    void PlayARandomPlaceOrItemSound(const std::vector<SoundClip>& PODSounds, bool isLoop,
                                     const Ref<AudioSource>& mySource);

private:
    // One of the sounds, uniformly at random; the list is not empty.
    const SoundClip& PickRandom(const std::vector<SoundClip>& sounds);
    void PlaceOnPoint(PlacingObjectData& area, int k);
    void ShrinkAndGoHome();
    void FinishOnAreaWithoutPoints(PlacingObjectData& area);
    void PlayOwnAnimation(const AnimationClipAsset& clip);

    float boundsArea = 0.25f;
};

// Height-based drawing order: 100 sorting steps per world unit below the background's top edge.
int HeightSortingOrder(float y);
// The "Ground" a fall from this point lands on: the nearest one the ray straight down meets, within
// 100 units; none when there is none.
const Transform* NearestGroundBelow(Physics2D& physics, Vec3 position);
// Starts the state named after the clip on the object's animator; reports a missing animator.
void PlayAnimationState(GameObject& object, const AnimationClipAsset& clip);
// Starts the object's animator on the first clip of its controller, when it has one.
bool PlayFirstAnimation(GameObject& object);

} // namespace farm
