#include "characters/HingeMachinesObjects.h"

#include "core/CameraController.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace farm {

void HingeMachinesObjects::onPointerDown() {
    CameraController::stop = true;
    if (IK_CCD)
        offset = transform().worldPosition() - IK_CCD->worldPosition();
}

void HingeMachinesObjects::onPointerDrag() {
    Camera* camera = mainCamera();
    if (!IK_CCD || !camera)
        return;
    curScreenPoint = Vec3(input().primaryPointerPosition(), 0.0f);
    curPosition = camera->screenToWorldPoint(curScreenPoint) - offset;
    // The screen point lies at the camera's depth; the target keeps its own, where the chain is.
    curPosition.z = IK_CCD->worldPosition().z;
    IK_CCD->setWorldPosition(curPosition);
    if (!focusPoint)
        return;
    const Vec3 d = focusPoint->worldPosition() - transform().worldPosition();
    const float a = std::atan2(d.y, d.x) * 57.29578f;
    const Quat facing = glm::angleAxis(glm::radians(a), Vec3(0.0f, 0.0f, 1.0f));
    // A frame of a tenth of a second or longer turns it all the way.
    const float factor = std::clamp(time().deltaTime() * 10.0f, 0.0f, 1.0f);
    transform().setWorldRotation(glm::slerp(transform().worldRotation(), facing, factor));
}

void HingeMachinesObjects::onPointerUp() {
    CameraController::stop = false;
}

} // namespace farm
