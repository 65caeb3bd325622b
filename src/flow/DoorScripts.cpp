/*
 * Runs a door as a two-state switch whose state is kept in the scene itself: whichever door object
 * is active tells the next tap what to do. Taps arrive through the pointer-down event while the
 * component is enabled, and both changes go through ShowDoor, which keeps the two pictures and the
 * next button in step. Leaving runs once, from the button's click through saving and the curtain
 * to a routine that waits before loading.
 */
#include "flow/DoorScripts.h"

#include "core/MainScript.h"
#include "core/SoundManager.h"
#include "flow/SceneObjects.h"
#include "flow/SplashController.h"
#include "persistence/StateSaverAndLoader.h"
#include "platform/Engine.h"
#include "platform/base/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"
#include "services/ShowImage.h"

namespace farm {

using namespace platform;

namespace {

constexpr float leaveSeconds = 2.0f;

bool IsActive(const Ref<GameObject>& object) {
    const GameObject* target = object.get();
    return target && target->activeSelf();
}

// The hit area is the sprite's bounds, so a tap on a transparent corner inside them counts too. A
// missing object or renderer is never hit.
bool Contains(const Ref<GameObject>& door, Vec3 point) {
    const GameObject* target = door.get();
    const auto* picture = target ? target->getComponent<SpriteRenderer>() : nullptr;
    return picture && picture->bounds().contains(point);
}

void PlaySound(const SoundClip& clip) {
    if (SoundManager* sounds = SoundManager::instance.get())
        sounds->PlayEffect(clip);
}

} // namespace

void DoorScripts::onEnable() {
    MainScript::OnMouseDown.add(this, &DoorScripts::OnTouchBegin);
}

// The event is static and shared, so the handler must come off here, or a disabled door would go
// on answering taps.
void DoorScripts::onDisable() {
    MainScript::OnMouseDown.remove(this, &DoorScripts::OnTouchBegin);
}

void DoorScripts::start() {
    if (UiButton* button = nextButton.get())
        button->onClick.add(this, &DoorScripts::GoToNextScene);
    else
        engine().reportFailure(*this, "start", "there is no nextButton; the door cannot be left");
    // The starting state goes through the same path as a tap, so closingSound is played here too
    // unless effects are hushed.
    lockTheDoor();
}

void DoorScripts::lockTheDoor() {
    ShowDoor(false, closingSound);
}

void DoorScripts::openTheDoor() {
    ShowDoor(true, openingSound);
}

void DoorScripts::ShowDoor(bool open, const SoundClip& sound) {
    PlaySound(sound);
    setActiveIfAny(closeDoor, !open);
    setActiveIfAny(openDoor, open);
    // The button's whole object is switched, so it is shown only while the door is open.
    if (UiButton* button = nextButton.get())
        button->gameObject().setActive(open);
}

// The tested point lies at depth 0, whatever depth the door is drawn at.
void DoorScripts::OnTouchBegin(Vec3 mousePosition) {
    Camera* camera = mainCamera();
    if (!camera)
        return;
    const Vec3 world = camera->screenToWorldPoint(mousePosition);
    const Vec3 point{world.x, world.y, 0.0f};
    // The else matters: opening makes openDoor active at once, and a separate second test could
    // close it again within the same tap.
    if (IsActive(closeDoor)) {
        if (Contains(closeDoor, point))
            openTheDoor();
    } else if (Contains(openDoor, point)) {
        lockTheDoor();
    }
}

void DoorScripts::GoToNextScene() {
    if (stop)
        return;
    // Set before the work below, so another click during the wait neither saves again nor starts a
    // second load.
    stop = true;
    if (SoundManager* sounds = SoundManager::instance.get())
        sounds->PlayEffect(sounds->buttonClick);
    if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get())
        saver->SaveTheState();
    if (SplashController* curtain = SplashController::instance.get())
        curtain->CloseSplash();
    ShowAds();
    startRoutine(goToNext());
}

void DoorScripts::ShowAds() {
    if (ShowImage* promotion = engine().findObjectOfType<ShowImage>())
        promotion->showimage();
}

Routine DoorScripts::goToNext() {
    // The wait leaves the scene running for 2 seconds after the curtain was told to close.
    co_await seconds(leaveSeconds);
    engine().loadScene(nextSceneName);
}

} // namespace farm
