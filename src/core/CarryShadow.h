#pragma once
// A soft shadow on the floor under the carried item, where it would land if let go, so a small
// child sees that the item is held and where it will go. It is drawn by an object of its own that
// exists only while something is carried: nothing of it is saved, and the item is left untouched.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <memory>

namespace farm {

class CarryShadow final : public Component {
public:
    std::shared_ptr<const Sprite> sprite;
    // Opacity with the item just above the floor, and once it is fadeHeight or more above it.
    float nearAlpha = 0.7f;
    float farAlpha = 0.4f;
    float fadeHeight = 8.0f;

    // The shadow's object while an item is carried; none otherwise.
    GameObject* shadow() const { return shadow_.get(); }

protected:
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void Hide();

    Ref<GameObject> shadow_;
};

} // namespace farm
