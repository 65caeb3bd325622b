#pragma once
// A dispenser that holds hidden or undraggable items and hands one out per tap on its own
// collider: dropped at a fixed point, or put straight into the player's hand to drag.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace farm {

class ObjectGenerator final : public Component {
public:
    // Each carries an Interactable.
    std::vector<Ref<GameObject>> arrayOfObjectsHolding;
    bool isObjectToHideAutoAtStart = false;
    // The next held item to hand out.
    std::int32_t currentIndexToActive = 0;
    Ref<Transform> instantiationPoint;
    // After the last item, start again with the first.
    bool isGenerateInfinite = true;
    // Hand the item out under the pointer, already being dragged.
    bool isObjectPickWhenClick = false;
    SoundClip tappingSound;

    void OnMouseDown();
    void OnMouseUp();

protected:
    void start() override;
    void onPointerDown() override { OnMouseDown(); }
    void onPointerUp() override { OnMouseUp(); }

private:
    void HandOutHeldItem(GameObject& item);
    // Once every held item is out, the dispenser's own child at index 1 goes, one per tap.
    void HandOutSpareChild();
};

} // namespace farm
