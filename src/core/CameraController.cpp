/*
 * Works out how far the camera may slide over the background, chooses the opening view and turns
 * drags into camera moves. start has to come first, since it finds the camera and sets the bounds
 * that PanTo clamps to. In each physics step a press may open a pan through StartPan, and later
 * steps place the camera from the two positions recorded there. Setting stop refuses new pans and
 * holds a running one still without ending it.
 */
#include "core/CameraController.h"

#include "core/DrawnExtent.h"
#include "core/MainScript.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiQueries.h"
#include "services/AdsManager.h"

namespace farm {

Ref<CameraController> CameraController::instance;
bool CameraController::stop = false;

void CameraController::resetStatics() {
    instance = nullptr;
    // Statics outlive the component, so a stop left true would block panning for the next camera
    // too.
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
    // Half the view's width: orthographicSize is half its height, so size 5 on a 1920 by 1080
    // screen gives about 8.89.
    const float h =
        screen.height > 0 ? myCamera->orthographicSize * float(screen.width) / float(screen.height) : 0.0f;
    // The camera stays half a view inside each edge. With h at 8.89, a background 30 wide centred
    // on 0 allows -6.11 to 6.11; one 16 wide would give 0.89 and -0.89, which cross and collapse
    // to the middle.
    minimum_CameraX = bx - 0.5f * w + h;
    maximum_CameraX = bx + 0.5f * w - h;
    // Either bound alone would show a blank band on one side only, and a pan would run backwards.
    if (minimum_CameraX > maximum_CameraX)
        minimum_CameraX = maximum_CameraX = bx;
    measured = true;
    PlaceOpeningView(h);
}

void CameraController::PlaceOpeningView(float h) {
    float x = transform().worldPosition().x;
    for (const Ref<Transform>& listed : arrayOfObjectsShownWhole) {
        Transform* object = listed.get();
        const auto extent = object ? DrawnXExtent(object->gameObject()) : std::nullopt;
        // One wider than the view is cut whatever the view does.
        if (!extent || extent->second - extent->first > 2.0f * h)
            continue;
        const auto [left, right] = *extent;
        // An edge cuts an object only when it lies strictly between its sides. With h 8 and x 0,
        // the left edge at -8 cuts an object from -10 to -6; x becomes -2, which puts the edge at
        // -10.
        if (left < x - h && x - h < right)
            x = left + h;
        else if (left < x + h && x + h < right)
            x = right - h;
    }
    // Clamped last, so staying inside the background wins over showing an object whole.
    x = clampBetween(x, minimum_CameraX, maximum_CameraX);
    const Vec3 position = transform().worldPosition();
    transform().setWorldPosition({x, position.y, position.z});
}

float CameraController::WithinRange(float x) const {
    // Before start has measured the background there is no range to hold it to.
    return measured ? clampBetween(x, minimum_CameraX, maximum_CameraX) : x;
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
    // A second finger pauses the movement, but the pan stays open while its own finger is down.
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
    // Only a press calls this, so a finger refused here cannot start panning until it is lifted
    // and pressed again.
    if (ui.widgetUnder(Vec2(pointer)) || ui.hasSelection() || stop)
        return;
    TouchStartingPosition = pointer;
    CameraStartingPostion = transform().worldPosition();
    onTouchMove = true;
}

void CameraController::PanTo(Vec3 pointer) {
    currentTouchPosition = pointer;
    // Both points are converted with the camera where it is now, so its own movement cancels out.
    // The camera moves against the pointer: a drag 2 units to the right from a starting x of 5
    // gives 3.
    const Vec3 d = myCamera->screenToWorldPoint(currentTouchPosition) -
                   myCamera->screenToWorldPoint(TouchStartingPosition);
    const float x = clampBetween(CameraStartingPostion.x - d.x, minimum_CameraX, maximum_CameraX);
    transform().setWorldPosition({x, transform().worldPosition().y, -10.0f});
}

} // namespace farm
