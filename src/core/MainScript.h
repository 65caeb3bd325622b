#pragma once
// Turns the primary pointer into three process-wide events, pointer down, moved and released,
// that drag-and-drop, the character bar, lockers and doors listen to. It also measures the scene
// background, whose half height is the reference for drag limits and depth ordering.

#include "core/Platform.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

#include <optional>

namespace farm {

using TouchBegin = Event<Vec3>;
using TouchMoved = Event<>;
using TouchEnded = Event<>;

class MainScript final : public Component {
public:
    static Ref<MainScript> instance;
    Ref<Transform> bgTransform;

    // Raised with the pointer's screen position (z = 0) when it goes down off the UI.
    static TouchBegin OnMouseDown;
    // Raised while a touch moves, or every frame while the mouse button is held.
    static TouchMoved OnMouseMoved;
    // Raised when the touch lifts or the system cancels it, or the mouse button is released.
    static TouchEnded OnMouseEnded;
    // Half the world height of the background's sprite.
    static float maxHeightFromCenter;

    static void resetStatics();

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    friend struct TestAccess;

    void ReadTouch();
    void ReadMouse();
    void LetGoForPopup();
    bool IsPointerOnUi(Vec2 screenPosition) const;

    bool isTouchEnabled = true;
    std::optional<int> followedFingerId;
    // The mouse gesture a popup ended, until its button is released.
    bool mouseLetGo = false;
};

} // namespace farm
