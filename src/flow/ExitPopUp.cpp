#include "flow/ExitPopUp.h"

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"

namespace farm {

namespace {
void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* found = object.get())
        found->setActive(active);
}
bool isOpen(const Ref<GameObject>& object) {
    const GameObject* found = object.get();
    return found && found->activeSelf();
}
} // namespace

void ExitPopUp::start() {
    setActive(ExitPopBg, false);
    setActive(blackTexture, false);
}

// Held, not just pressed: the popup opens in the first frame of the press, and while it is open
// holding the key does nothing more.
void ExitPopUp::update() {
    if (!input().backKeyHeld() || !ExitPopBg || isOpen(ExitPopBg) || isOpen(pp_Page))
        return;
    log().info("Exit Button Pressed");
    setActive(ExitPopBg, true);
    setActive(blackTexture, true);
    for (const Ref<GameObject>& hidden : arrayOfButtonsToHide)
        setActive(hidden, false);
}

void ExitPopUp::YesButton() {
    playClick();
    engine().quit();
}

void ExitPopUp::NoButton() {
    playClick();
    setActive(ExitPopBg, false);
    setActive(blackTexture, false);
    for (const Ref<GameObject>& hidden : arrayOfButtonsToHide)
        setActive(hidden, true);
}

void ExitPopUp::playClick() {
    if (AudioSource* source = buttonAudioSource.get(); source && buttonClickSound)
        source->playOneShot(*buttonClickSound);
}

} // namespace farm
