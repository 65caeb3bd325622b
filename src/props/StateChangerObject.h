#pragma once
// An object that steps through a list of looks, one per tap on its own collider: sprites on its
// sprite renderer, or states of its animator.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace farm {

class StateChangerObject final : public Component {
public:
    bool isSpriteBased = false;
    std::vector<std::shared_ptr<const Sprite>> arrayOfSpritesToChangeWith;
    Ref<SpriteRenderer> mySpriteRenderer;
    // Each clip's name is the animator state that shows it.
    std::vector<AnimationClipAsset> arrayOfAnimatioinClips;
    Ref<Animator> myAnimator;
    SoundClip tappingSound;
    // Taps since the looks last wrapped: the look shown is entry touchCount - 1.
    std::int32_t touchCount = 0;

    // The press on the object's collider; the scene's saver replays taps through it.
    void OnMouseDown();
    void OnMouseUp();

protected:
    void start() override;
    void onPointerDown() override { OnMouseDown(); }
    void onPointerUp() override { OnMouseUp(); }
};

} // namespace farm
