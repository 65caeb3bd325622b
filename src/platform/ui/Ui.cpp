/*
 * Lays out widgets on the screen and turns pointer presses into button clicks. Images, texts and
 * buttons enlist with UiSystem while enabled, canvases when they wake. Once a frame processPointer
 * asks buttonUnder for the button at the pointer; that sorts the canvases into draw order,
 * collects the widgets below them and tests their rectangles from the top down. The button found
 * at the press is remembered and clicks only if the release finds it again. The list of shown
 * popups overrides both answers: every position counts as UI, and only the top popup's buttons are
 * found.
 */
#include "platform/ui/Ui.h"

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <utility>

namespace platform {

// Only the height counts: a 720 pixel high screen over a reference of 1080 gives 0.667, whatever
// the width. A reference height of zero or less gives 1 instead of a division by zero.
float Canvas::scaleFactor() const {
    const Screen& screen = engine().screen();
    return referenceResolution.y > 0.0f ? float(screen.height) / referenceResolution.y : 1.0f;
}

void Canvas::awake() {
    engine().uiSystem().add(*this);
}

float UiRect::scaleFactor() const {
    const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

// Climbs to the nearest object above that has a UiRect, passing over those without one, and asks
// it for its own rect(), which climbs on in turn. Nothing is cached, so a moved parent shows at
// the next call.
ScreenRect UiRect::rect() const {
    ScreenRect parent{{0.0f, 0.0f}, {float(engine().screen().width), float(engine().screen().height)}};
    for (const Transform* above = transform().parent(); above; above = above->parent())
        if (const auto* parentRect = above->gameObject().getComponent<UiRect>()) {
            parent = parentRect->rect();
            break;
        }
    return rectWithin(parent, scaleFactor());
}

// With a 1920 by 1080 parent, scale 1 and the default fields, the anchor falls at (960, 540) and
// half the size is taken off for the pivot, giving (910, 490) to (1010, 590). The anchor is a
// fraction of the parent, so only offset and size are scaled.
ScreenRect UiRect::rectWithin(const ScreenRect& parent, float scale) const {
    Vec2 anchored = parent.min + anchor * parent.size();
    // Without a live target or a main camera the ordinary anchor in the parent stays in force.
    // Offset and pivot apply in both cases.
    if (const auto* world = getComponent<UiWorldAnchor>(); world && world->target)
        if (const Camera* camera = engine().mainCamera())
            anchored = Vec2(camera->worldToScreenPoint(world->target->worldPosition()));
    const Vec2 scaled = size * scale;
    const Vec2 at = anchored + position * scale - pivot * scaled;
    return {at, at + scaled};
}

void UiImage::onEnable() { engine().uiSystem().add(*this); }
void UiImage::onDisable() { engine().uiSystem().remove(*this); }
void UiText::onEnable() { engine().uiSystem().add(*this); }
void UiText::onDisable() { engine().uiSystem().remove(*this); }
void UiButton::onEnable() { engine().uiSystem().add(*this); }
void UiButton::onDisable() { engine().uiSystem().remove(*this); }

// Does not look at interactable; processPointer checks that before it calls.
void UiButton::click() {
    // The calls of the scene data first, then the listeners code added.
    for (const UiCall& call : onClickCalls) {
        Component* target = call.target.get();
        // A target that is gone is passed over silently; only a failed call on a live one is
        // logged.
        if (!target)
            continue;
        if (!engine().callMethod("click", *target, call.method, call.argument))
            log().warning("The button \"" + gameObject().name() + "\" calls \"" + call.method +
                          "\", which its target does not have");
    }
    onClick.raise();
}

void UiSystem::add(Component& widget) { widgets_.add(widget); }
void UiSystem::remove(Component& widget) {
    widgets_.remove(widget);
    canvases_.remove(widget);
}

namespace {
// Where a canvas stands in the walk that finds objects: its scene, then its place among its
// siblings at every level from the root down, then among the canvases of its object. The walk
// takes an object's own components before its children's, so those count one up from a 0.
std::vector<std::size_t> walkPlace(const Canvas& canvas, const Engine& engine) {
    // Built from the canvas up and then reversed. A canvas on the second child of the first root
    // in the active scene gets {0, 1, 2, 0, 0}; one on that object's third child gets {0, 1, 2, 3,
    // 0, 0} and sorts after it, since 0 is less than 3 at the fourth place.
    std::vector<std::size_t> place{0};
    for (const Transform* at = &canvas.transform(); at; at = at->parent())
        place.push_back(static_cast<std::size_t>(at->siblingIndex()) + 1);
    // Pushed last so that the reversal puts it first: the scene outweighs every sibling index.
    place.push_back(&canvas.gameObject().scene() == &engine.activeScene() ? 0 : 1);
    std::reverse(place.begin(), place.end());
    std::size_t own = 0;
    for (const auto& component : canvas.gameObject().components()) {
        if (component.get() == &canvas)
            break;
        if (dynamic_cast<const Canvas*>(component.get()))
            ++own;
    }
    place.push_back(own);
    return place;
}
} // namespace

std::vector<const Canvas*> UiSystem::canvases() const {
    std::vector<std::pair<std::vector<std::size_t>, const Canvas*>> placed;
    for (const Component* component : canvases_.items()) {
        const GameObject& object = component->gameObject();
        const Scene& scene = object.scene();
        if (object.activeInHierarchy() &&
            (&scene == &engine_.activeScene() || &scene == &engine_.persistentScene()))
            placed.emplace_back(walkPlace(static_cast<const Canvas&>(*component), engine_),
                                static_cast<const Canvas*>(component));
    }
    // A parent comes before its children, as its place is the start of theirs.
    std::sort(placed.begin(), placed.end());
    std::vector<const Canvas*> ordered;
    ordered.reserve(placed.size());
    for (const auto& entry : placed)
        ordered.push_back(entry.second);
    return ordered;
}

namespace {
// A button takes touches even when it is not interactable, so it still covers what lies behind it;
// processPointer is what refuses the press.
bool takesTouches(const Component& widget) {
    if (const auto* image = dynamic_cast<const UiImage*>(&widget))
        return image->raycastTarget;
    if (const auto* text = dynamic_cast<const UiText*>(&widget))
        return text->raycastTarget;
    return dynamic_cast<const UiButton*>(&widget) != nullptr;
}

bool under(const Component& widget, Vec2 screenPosition) {
    const auto* rect = widget.getComponent<UiRect>();
    return rect && rect->rect().contains(screenPosition);
}

// Every widget of every canvas in the order they are drawn: the last is on top.
std::vector<Component*> inDrawOrder(const UiSystem& ui) {
    std::vector<Component*> ordered;
    for (const Canvas* canvas : ui.canvases())
        for (Component* widget : canvas->getComponentsInChildren<Component>())
            if (dynamic_cast<UiImage*>(widget) || dynamic_cast<UiText*>(widget) || dynamic_cast<UiButton*>(widget))
                ordered.push_back(widget);
    return ordered;
}
} // namespace

// Needs only a yes or no, so it goes through the plain widget list and spares the sorting that
// buttonUnder does.
bool UiSystem::widgetUnder(Vec2 screenPosition) const {
    if (popupUp())
        return true;
    for (const Component* widget : widgets())
        if (widget->isActiveAndEnabled() && takesTouches(*widget) && under(*widget, screenPosition))
            return true;
    return false;
}

UiButton* UiSystem::buttonUnder(Vec2 screenPosition) const {
    const std::vector<Component*> ordered = inDrawOrder(*this);
    for (auto widget = ordered.rbegin(); widget != ordered.rend(); ++widget) {
        if (!(*widget)->isActiveAndEnabled() || !takesTouches(**widget) || !under(**widget, screenPosition))
            continue;
        // The topmost widget that takes the touch decides; its own button or one above it clicks.
        UiButton* button = (*widget)->gameObject().getComponentInParent<UiButton>();
        // A button outside the top popup ends the search with nothing rather than letting it go on
        // to widgets further down.
        const GameObject* popup = topPopup();
        if (button && popup && !button->transform().isChildOf(popup->transform()))
            return nullptr;
        return button;
    }
    return nullptr;
}

// Taking the popup out first keeps it in the list once and moves it to the top: with A and B
// shown, showing A again leaves B, A.
void UiSystem::showPopup(GameObject& popup) {
    hidePopup(popup);
    popups_.emplace_back(&popup);
}

void UiSystem::hidePopup(const GameObject& popup) {
    std::erase_if(popups_, [&](const Ref<GameObject>& shown) { return !shown || shown.get() == &popup; });
}

// A destroyed popup's reference stays in the list until the next show or hide, so empty ones are
// stepped over here.
const GameObject* UiSystem::topPopup() const {
    for (auto shown = popups_.rbegin(); shown != popups_.rend(); ++shown)
        if (const GameObject* popup = shown->get())
            return popup;
    return nullptr;
}

void UiSystem::processPointer() {
    const PointerState pointer = engine_.input().primaryPointer();
    // Must come before selected_ is cleared below. It is worked out anew each frame, so it holds
    // only for the frame of the press.
    selectedAtPress_ = pointer.pressed && selected_;
    if (pointer.pressed) {
        selected_ = nullptr;
        UiButton* button = buttonUnder(pointer.position);
        pressed_ = button && button->interactable ? button : nullptr;
    } else if (pointer.released) {
        UiButton* button = pressed_.get();
        pressed_ = nullptr;
        // All is checked again because the button may have been disabled, or a popup shown, while
        // the pointer was held. Sliding off the button and back before the release still clicks.
        if (button && button->interactable && button->isActiveAndEnabled() &&
            buttonUnder(pointer.position) == button)
            button->click();
    }
}

} // namespace platform
