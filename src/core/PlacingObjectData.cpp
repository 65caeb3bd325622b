/*
 * Gathers what a placing region needs from its scene objects: enabling collects the points and,
 * outside manual mode, takes the drawing order from the references; start then adopts the collider
 * and, for a looping region only, creates the audio source.
 */
#include "core/PlacingObjectData.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace farm {

int PlacingObjectData::getSortingOrderToPlace() {
    if (isManualMode)
        return sortingOrderOfPlacingObject;
    RefreshOrderFromReferences();
    return sortingOrderOfPlacingObject;
}

void PlacingObjectData::RefreshOrderFromReferences() {
    // With both references set the skinned mesh wins, being read last: orders 4 and 9 give 10.
    // With neither, the order keeps its present value.
    if (objectForReference_SP)
        sortingOrderOfPlacingObject = objectForReference_SP->sortingOrder + 1;
    if (objectForReference_SMI)
        sortingOrderOfPlacingObject = objectForReference_SMI->sortingOrder + 1;
}

void PlacingObjectData::onEnable() {
    if (isAutoGet) {
        // Emptied first, so enabling again does not list the same children twice.
        arrayOfPoints.clear();
        for (Transform* child : transform().children())
            arrayOfPoints.emplace_back(child);
    }
    if (!isManualMode)
        RefreshOrderFromReferences();
}

void PlacingObjectData::start() {
    myCollider2D = getComponent<Collider2D>();
    if (myCollider2D)
        myCollider2D->isTrigger = true;
    if (isLoopType)
        myAudioSource = AudioSource::addLooping(gameObject(), ClipVolume);
}

void PlacingObjectData::StopLoopSound() {
    // Only a looping region gets a source, so the others return here.
    if (!myAudioSource)
        return;
    myAudioSource->stop();
    myAudioSource->clip = nullptr;
}

void PlacingObjectData::PlayObjectPlacedEvent(Transform& pointObject) { OnObjectPlaced.raise(pointObject); }

} // namespace farm
