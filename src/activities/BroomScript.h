#pragma once
// The broom: it wobbles while the player holds it, and every patch of dirt of its list that its
// head passes over fades a little each frame until it is gone.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <vector>

namespace farm {

class Interactable;

class BroomScript final : public Component {
public:
    // A patch leaves the list once it is fully transparent.
    std::vector<Ref<SpriteRenderer>> arrayOfDirtToClean;
    Ref<Collider2D> areaToCleanFrom;
    bool isMove = false;

    void OnTouchStart();
    void OnTouchEnded();

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    Ref<Interactable> broom;
};

} // namespace farm
