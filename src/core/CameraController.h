#pragma once
// Lets the player slide a scene wider than the screen sideways with one finger, within the
// background's left and right edges. It reads the pointer itself in every physics step; the
// process-wide `stop` blocks panning while something else owns the finger. A background narrower
// than the view keeps the camera at its middle. The scene opens with the objects it lists never cut
// at the view's edge.

#include "core/Platform.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <vector>

namespace farm {

class CameraController final : public Component {
public:
    static Ref<CameraController> instance;
    static bool stop;

    // Objects the opening view shows whole where it would cut them at its left or right edge, in
    // this order: a later one may move the view off an earlier one.
    std::vector<Ref<Transform>> arrayOfObjectsShownWhole;

    static void resetStatics();

    // The nearest camera x this screen's view can rest at without showing past the background.
    float WithinRange(float x) const;
    // The range of the camera's x; one point, the background's middle, when the background is
    // narrower than the view.
    float MinimumX() const { return minimum_CameraX; }
    float MaximumX() const { return maximum_CameraX; }

protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;

private:
    friend struct TestAccess;

    void SetCameraRelatedSettings();
    // h: half the view's width in world units.
    void PlaceOpeningView(float h);
    void ReadTouch();
    void ReadMouse();
    void StartPan(Vec3 pointer);
    void PanTo(Vec3 pointer);

    bool isTouchEnabled = true;
    Ref<Camera> myCamera;
    float minimum_CameraX = 0.0f;
    float maximum_CameraX = 0.0f;
    bool measured = false;
    Vec3 TouchStartingPosition{0.0f};
    Vec3 currentTouchPosition{0.0f};
    Vec3 CameraStartingPostion{0.0f};
    Ref<Transform> bgTransform;
    bool onTouchMove = false;
    // The finger whose press began the pan.
    int currentFingerID = 0;
};

} // namespace farm
