#pragma once
// Lets the player pick up the topmost draggable item under the finger, carry it on top of
// everything (following the finger at a fixed offset, within the visible height, scaled by its
// height) and let it go: a twentieth of a second after the release the item's own drop handler
// decides where it lands, once it is pulled back within the world's edges.

#include "core/Platform.h"
#include "platform/base/Layers.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace farm {

class ItemMover final : public Component {
public:
    static Ref<ItemMover> instance;

    LayerMask interactableLayer = LayerMask::everything();
    float BottomYLimit = -2.0f;
    float minScaling = 0.4f;
    float maxScaling = 1.0f;
    Ref<Camera> myCamera;
    // The carried item, and where it was when it was picked up.
    static Ref<GameObject> selectedItem;
    static Vec3 previousPosition;
    bool stop = false;
    Vec3 offset{0.0f};
    Vec3 curPosition{0.0f};
    float screenMaxHeight = 0.0f;

    void OnTouchBegin(Vec3 mosPos);
    void OnTouchMoved();
    void OnTouchEnded();
    // Uniform scale from the transform's height: minScaling at 0, maxScaling at BottomYLimit.
    void ChangeMyScaleAccordingToWorld(Transform& objectToScale);

    static void resetStatics();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    // Drops itemToDrop (none for a release of nothing) 0.05 s after its release.
    Routine x(Ref<GameObject> itemToDrop);
    Vec3 PointerInWorld() const;
    // Moves an item let go across the background's left or right edge back within it.
    void KeepWithinWorld(GameObject& item);

    // The item whose release routine is waiting.
    Ref<GameObject> releasedItem;
};

} // namespace farm
