#include "core/CameraController.h"

#include "core/MainScript.h"
#include "services/AdsManager.h"

namespace farm {

Ref<CameraController> CameraController::instance;
bool CameraController::stop = false;

void CameraController::resetStatics() {
    instance = nullptr;
    stop = false;
}

void CameraController::awake() {
    instance = this;
    isTouchEnabled = true;
}

void CameraController::start() {
    myCamera = mainCamera();
    if (!MainScript::instance) {
        engine().reportFailure(*this, "start", "camera panning needs the scene's MainScript");
        return;
    }
    bgTransform = MainScript::instance->bgTransform;
    AdsManager::HideBannerAd();
    SetCameraRelatedSettings();
}

void CameraController::SetCameraRelatedSettings() {
    auto* background = bgTransform ? bgTransform->getComponent<SpriteRenderer>() : nullptr;
    if (!background) {
        // Only start measures the background.
        engine().reportFailure(*this, "start", "the background has no SpriteRenderer to measure");
        return;
    }
    const float w = background->bounds().size.x;
    const float bx = bgTransform->worldPosition().x;
    const Screen& screen = engine().screen();
    const float h = screen.height > 0 ? myCamera->orthographicSize * float(screen.width) / float(screen.height) : 0.0f;
    minimum_CameraX = bx - 0.5f * w + h;
    maximum_CameraX = bx + 0.5f * w - h;
}

void CameraController::fixedUpdate() {
    if (isTouchEnabled)
        ReadTouch();
    else
        ReadMouse();
}

void CameraController::ReadTouch() {
    // A pan belongs to the finger that began it: its lift or cancel (a pan left open would jump
    // on the next touch) ends the pan even beside another finger, which never takes it over.
    if (onTouchMove) {
        const Touch* panning = input().findTouch(currentFingerID);
        if (!panning || panning->phase == TouchPhase::Ended || panning->phase == TouchPhase::Canceled)
            onTouchMove = false;
    }
    if (input().touchCount() != 1)
        return;
    const Touch& touch = input().touch(0);
    if (touch.phase == TouchPhase::Began) {
        StartPan(Vec3(touch.position, 0.0f));
        currentFingerID = touch.fingerId;
    } else if (onTouchMove && touch.phase == TouchPhase::Moved && touch.fingerId == currentFingerID) {
        if (!stop)
            PanTo(Vec3(touch.position, 0.0f));
    }
}

void CameraController::ReadMouse() {
    if (input().mouseButtonDown()) {
        StartPan(Vec3(input().mousePosition(), 0.0f));
    } else if (input().mouseButtonUp()) {
        onTouchMove = false;
    } else if (onTouchMove && !stop) {
        PanTo(Vec3(input().mousePosition(), 0.0f));
    }
}

void CameraController::StartPan(Vec3 pointer) {
    const UiQueries& ui = engine().ui();
    if (ui.widgetUnder(Vec2(pointer)) || ui.hasSelection() || stop)
        return;
    TouchStartingPosition = pointer;
    CameraStartingPostion = transform().worldPosition();
    onTouchMove = true;
}

void CameraController::PanTo(Vec3 pointer) {
    currentTouchPosition = pointer;
    const Vec3 d = myCamera->screenToWorldPoint(currentTouchPosition) - myCamera->screenToWorldPoint(TouchStartingPosition);
    const float x = clampBetween(CameraStartingPostion.x - d.x, minimum_CameraX, maximum_CameraX);
    transform().setWorldPosition({x, transform().worldPosition().y, -10.0f});
}

} // namespace farm
