#include "core/MainScript.h"

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiQueries.h"

namespace farm {

Ref<MainScript> MainScript::instance;
TouchBegin MainScript::OnMouseDown;
TouchMoved MainScript::OnMouseMoved;
TouchEnded MainScript::OnMouseEnded;
float MainScript::maxHeightFromCenter = 0.0f;

void MainScript::resetStatics() {
    instance = nullptr;
    OnMouseDown.clear();
    OnMouseMoved.clear();
    OnMouseEnded.clear();
    maxHeightFromCenter = 0.0f;
}

void MainScript::awake() {
    instance = this;
    isTouchEnabled = true;
}

void MainScript::onEnable() {
    auto* background = bgTransform ? bgTransform->getComponent<SpriteRenderer>() : nullptr;
    if (!background) {
        engine().reportFailure(*this, "onEnable",
                               "bgTransform must name the background object, which carries a SpriteRenderer");
        return;
    }
    maxHeightFromCenter = 0.5f * background->bounds().size.y;
}

void MainScript::update() {
    // Under a popup the scene takes no touch, and a gesture under way ends at once: a carried
    // item is let go while game time still runs, before the popup pauses it.
    if (engine().ui().popupUp()) {
        LetGoForPopup();
        return;
    }
    if (isTouchEnabled)
        ReadTouch();
    else
        ReadMouse();
}

void MainScript::ReadTouch() {
    // A gesture belongs to the finger that began it as the first touch, followed by its id to its
    // lift or cancel; a finger already down is never adopted. The followed finger is the oldest
    // one down, so it is also the primary pointer the handlers read.
    if (!followedFingerId) {
        if (input().touchCount() == 0 || input().touch(0).phase != TouchPhase::Began)
            return;
        followedFingerId = input().touch(0).fingerId;
    }
    const Touch* touch = input().findTouch(*followedFingerId);
    // A cancel (a palm at rest, a system gesture) ends the gesture like a lift, and so does a lift
    // that came while the dispatcher was switched off.
    if (!touch || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
        followedFingerId.reset();
        OnMouseEnded.raise();
        return;
    }
    if (touch->phase == TouchPhase::Began) {
        if (!IsPointerOnUi(touch->position))
            OnMouseDown.raise(Vec3(touch->position, 0.0f));
    } else if (touch->phase == TouchPhase::Moved) {
        OnMouseMoved.raise();
    }
}

void MainScript::LetGoForPopup() {
    if (followedFingerId) {
        followedFingerId.reset();
        OnMouseEnded.raise();
        return;
    }
    if (isTouchEnabled)
        return;
    if (!input().mouseButton()) {
        mouseLetGo = false;
        return;
    }
    if (mouseLetGo)
        return;
    mouseLetGo = true;
    // A button held since before the popup ends its gesture; one pressed beside the popup begins none.
    if (!input().mouseButtonDown())
        OnMouseEnded.raise();
}

void MainScript::ReadMouse() {
    // A button held since a popup ended its gesture begins nothing until it is released.
    if (mouseLetGo) {
        mouseLetGo = input().mouseButton() && !input().mouseButtonUp();
        return;
    }
    if (input().mouseButtonDown()) {
        if (!IsPointerOnUi(input().mousePosition()))
            OnMouseDown.raise(Vec3(input().mousePosition(), 0.0f));
    } else if (input().mouseButtonUp()) {
        OnMouseEnded.raise();
    } else if (input().mouseButton()) {
        OnMouseMoved.raise();
    }
}

bool MainScript::IsPointerOnUi(Vec2 screenPosition) const {
    return engine().ui().widgetUnder(screenPosition) || engine().ui().hasSelection();
}

} // namespace farm
