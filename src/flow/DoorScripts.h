#pragma once
// A door drawn in the scene: a tap on the closed door opens it and shows the next button, a tap on
// the open door closes it. The next button saves the scene, closes the curtain, offers the
// cross-promotion and, 2 s of game time later, loads the next scene by name.

#include "core/Platform.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

#include <string>

namespace farm {

class DoorScripts final : public Component {
public:
    // Each carries a sprite renderer whose bounds are the door's tap area; one is active at a time.
    Ref<GameObject> openDoor;
    Ref<GameObject> closeDoor;
    Ref<UiButton> nextButton;
    std::string nextSceneName;
    SoundClip openingSound;
    SoundClip closingSound;

    void OnTouchBegin(Vec3 mousePosition);
    void openTheDoor();
    void lockTheDoor();
    void GoToNextScene();
    void ShowAds();

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    // The open or the closed door with its next button, and the sound of the change.
    void ShowDoor(bool open, const SoundClip& sound);
    Routine goToNext();

    bool stop = false;
};

} // namespace farm
