#pragma once
// A container or door that is open or closed. While closed, the items in its placing areas cannot
// be picked up, the areas take nothing and may be hidden. It shows its state by swapping an open
// and a closed picture or by turning about its vertical axis, and works either from the touch
// events by itself or from the calls of another component.

#include "core/Platform.h"
#include "platform/base/Bounds.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <span>
#include <utility>
#include <vector>

namespace farm {

enum class lockerState { open = 0, close = 1 };

inline std::span<const std::pair<const char*, lockerState>> fieldNames(lockerState) {
    static constexpr std::pair<const char*, lockerState> names[] = {{"open", lockerState::open},
                                                                    {"close", lockerState::close}};
    return names;
}

class LockerObject final : public Component {
public:
    lockerState currentState = lockerState::close;
    std::vector<Ref<Collider2D>> arrayOfAreaUnderConsidration;
    bool isToHideAlsoWhenClosed = false;
    bool isWorkingIndependently = true;
    bool isAngleBased = true;
    float rotationAngleY = 0.0f;
    float defaultRotationY = 0.0f;
    // A rotation to the other state is running.
    bool stop = false;
    Ref<GameObject> OpenStateImage;
    Ref<GameObject> CloseStateImage;
    Bounds openStateBound;
    Bounds closeStateBound;
    bool isColliderBased = false;
    SoundClip openingSound;
    SoundClip closingSound;

    lockerState CurrentState() const { return currentState; }
    // Stores the state, then opens or closes the locker to match it.
    void setCurrentState(lockerState value);

    // Neither changes currentState.
    void OpenTheLocker();
    void CloseTheLocker();
    // The items become undraggable and the areas closed; the locker's look stays as it is.
    void LockObjects();

protected:
    // Enrols with the engine's roster: a save locks every locker without a search of the scenes.
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    void UnlockObjects();
    void SetAreasOpen(bool open);
    void OnTouchBegin(Vec3 mousePosition);
    void OnTouchEnded();
    void RotateTo(float y, bool unlockAtEnd);

    Ref<Tween> rotation;
};

} // namespace farm
