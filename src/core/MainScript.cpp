#include "core/MainScript.h"

#include <stdexcept>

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
    if (!background)
        throw std::runtime_error("bgTransform must name the background object, which carries a SpriteRenderer");
    maxHeightFromCenter = 0.5f * background->bounds().size.y;
}

void MainScript::update() {
    if (isTouchEnabled)
        ReadTouch();
    else
        ReadMouse();
}

void MainScript::ReadTouch() {
    if (input().touchCount() == 0)
        return;
    const Touch& touch = input().touch(0);
    switch (touch.phase) {
    case TouchPhase::Began:
        if (!IsPointerOnUi(touch.position))
            OnMouseDown.raise(Vec3(touch.position, 0.0f));
        break;
    case TouchPhase::Moved:
        OnMouseMoved.raise();
        break;
    case TouchPhase::Ended:
        OnMouseEnded.raise();
        break;
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
        break;
    }
}

void MainScript::ReadMouse() {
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
