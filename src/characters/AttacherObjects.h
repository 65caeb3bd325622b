#pragma once
// An item tied by a thread to a fixed point of the scene. The thread's end follows the item every
// frame, also while it is dragged; dropped on an accepting area the item stays there, dropped
// anywhere else it slides back to where it started.

#include "core/Interactable.h"
#include "platform/content/Template.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"

#include <memory>

namespace farm {

class ThreadRenderer;

class AttacherObjects : public Interactable {
public:
    Ref<Transform> startingStaticPoint;
    Ref<Transform> endingMovingPoint;
    std::shared_ptr<const Template> ThreadTemplate;
    std::shared_ptr<const Sprite> threadMaterial;
    Color threadColor;
    float threadWidth = 0.1f;

    Ref<ThreadRenderer> threadUsing;
    Ref<Transform> endPoint;
    Vec3 initialPosition{0.0f};

    void InteractedWith() override;
    // Back to the starting parent, scale, rotation and drawing order, sliding home.
    void ResetAttacherObject();

private:
    void onEnable() override;
    void start() override;
    // Late, so that the end is where the item's slide home or a hand's clip left it this frame.
    void lateUpdate() override;
};

} // namespace farm
