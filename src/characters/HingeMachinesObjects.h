#pragma once
// The handle of a jointed machine, worked by dragging its own collider: the drag moves the target
// that the machine's inverse-kinematics chain reaches for, keeping the handle's distance to it
// from the press, and turns the handle a little each step to face a focus point. The camera does
// not pan from press to release.

#include "core/Platform.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace farm {

class HingeMachinesObjects final : public Component {
public:
    // The handle's position minus the target's at the press.
    Vec3 offset{0.0f};
    // The pointer's screen position at the last drag step, depth 0.
    Vec3 curScreenPoint{0.0f};
    // Where the last drag step put the target.
    Vec3 curPosition{0.0f};
    Ref<Transform> IK_CCD;
    Ref<Transform> focusPoint;

protected:
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
};

} // namespace farm
