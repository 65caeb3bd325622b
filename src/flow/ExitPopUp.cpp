#include "flow/ExitPopUp.h"

#include "flow/SceneObjects.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace farm {

namespace {
bool isOpen(const Ref<GameObject>& object) {
    const GameObject* found = object.get();
    return found && found->activeSelf();
}
} // namespace

void ExitPopUp::start() {
    setActiveIfAny(ExitPopBg, false);
    setActiveIfAny(blackTexture, false);
}

// Held, not just pressed: the popup opens in the first frame of the press, and while it is open
// holding the key does nothing more.
void ExitPopUp::update() {
    if (!input().backKeyHeld() || !ExitPopBg || isOpen(ExitPopBg) || isOpen(pp_Page))
        return;
    log().info("Exit Button Pressed");
    engine().uiSystem().showPopup(*ExitPopBg.get());
    setActiveIfAny(ExitPopBg, true);
    setActiveIfAny(blackTexture, true);
    setAllActive(arrayOfButtonsToHide, false);
}

void ExitPopUp::YesButton() {
    playClick();
    engine().quit();
}

void ExitPopUp::NoButton() {
    playClick();
    if (GameObject* popup = ExitPopBg.get())
        engine().uiSystem().hidePopup(*popup);
    setActiveIfAny(ExitPopBg, false);
    setActiveIfAny(blackTexture, false);
    setAllActive(arrayOfButtonsToHide, true);
}

void ExitPopUp::playClick() {
    if (AudioSource* source = buttonAudioSource.get(); source && buttonClickSound)
        source->playOneShot(*buttonClickSound);
}

} // namespace farm
