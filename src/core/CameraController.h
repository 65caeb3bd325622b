#pragma once
// Lets the player slide a scene wider than the screen sideways with one finger, within the
// background's left and right edges. It reads the pointer itself in every physics step; the
// process-wide `stop` blocks panning while something else owns the finger.

#include "core/Platform.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace farm {

class CameraController final : public Component {
public:
    static Ref<CameraController> instance;
    static bool stop;

    static void resetStatics();

protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;

private:
    friend struct TestAccess;

    void SetCameraRelatedSettings();
    void ReadTouch();
    void ReadMouse();
    void StartPan(Vec3 pointer);
    void PanTo(Vec3 pointer);

    bool isTouchEnabled = true;
    Ref<Camera> myCamera;
    float minimum_CameraX = 0.0f;
    float maximum_CameraX = 0.0f;
    Vec3 TouchStartingPosition{0.0f};
    Vec3 currentTouchPosition{0.0f};
    Vec3 CameraStartingPostion{0.0f};
    Ref<Transform> bgTransform;
    bool onTouchMove = false;
    // The finger whose press began the pan.
    int currentFingerID = 0;
};

} // namespace farm
