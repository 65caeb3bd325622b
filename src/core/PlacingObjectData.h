#pragma once
// A region where items can be put down: a trigger collider that drops are tested against,
// ordered points that each hold one item (a point is free while it has no child), the drawing
// order of placed items, the sounds of placing, and the event that announces an arrival.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

#include <vector>

namespace farm {

// Raised with the point an item has finished moving onto.
using ObjectPlacedTo = Event<Transform&>;

class PlacingObjectData final : public Component {
public:
    bool isTouchedObjectReset = false;
    bool isManualMode = false;
    Ref<SpriteRenderer> objectForReference_SP;
    Ref<SkinnedSpriteMesh> objectForReference_SMI;
    int sortingOrderOfPlacingObject = 0;
    bool isAutoGet = false;
    std::vector<Ref<Transform>> arrayOfPoints;
    AnimationClipAsset clipToPlay;
    std::vector<SoundClip> arrayOfObjectPlacedSounds;
    bool isLoopType = false;
    float ClipVolume = 0.5f;
    ObjectPlacedTo OnObjectPlaced;
    Ref<AudioSource> myAudioSource;
    Ref<Collider2D> myCollider2D;

    // The order a placed item is drawn at; follows the reference renderer on every read.
    int getSortingOrderToPlace();
    void StopLoopSound();
    void PlayObjectPlacedEvent(Transform& pointObject);

protected:
    void onEnable() override;
    void start() override;

private:
    void RefreshOrderFromReferences();
};

// Named by scene data; it has no state or behaviour of its own.
class PlacingObjectDataEventHandler final : public Component {};

} // namespace farm
