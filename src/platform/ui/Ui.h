#pragma once
// Screen-space widgets, laid out against a reference resolution: a Canvas at the root scales
// everything below it by the screen height over its reference height. Each widget object has a
// UiRect (anchor in its parent's rectangle, pivot, offset and size in reference pixels); on it
// sit an image, a text label and/or a button.

#include "platform/base/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextAlignment.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/MethodArgument.h"
#include "platform/scene/OrderedList.h"
#include "platform/ui/UiQueries.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Canvas final : public Component {
public:
    Vec2 referenceResolution{1920.0f, 1080.0f};

    // Screen pixels per reference pixel: the UI keeps its height when the window changes.
    float scaleFactor() const;

protected:
    // Known to the UI from its waking to its end, so finding the canvases walks no scene.
    void awake() override;
};

class UiRect final : public Component {
public:
    Vec2 anchor{0.5f};   // where in the parent's rectangle the pivot sits, 0..1 from the bottom left
    Vec2 pivot{0.5f};    // which point of this rectangle sits there
    Vec2 position{0.0f}; // offset from the anchor, reference pixels
    Vec2 size{100.0f};   // reference pixels

    // In screen pixels from the bottom left; the parent is the nearest UiRect above, else the screen.
    ScreenRect rect() const;
    float scaleFactor() const;
    // rect() for a walk down the UI that knows the parent's rectangle and the scale factor already.
    ScreenRect rectWithin(const ScreenRect& parent, float scale) const;
};

// Beside a UiRect: the rectangle's anchor is this object's place on screen, as the main camera
// shows it, instead of a point of the parent's rectangle. A machine's controls stay on the machine
// whatever the screen's shape, and follow it when the scene pans.
class UiWorldAnchor final : public Component {
public:
    Ref<Transform> target;
};

class UiImage final : public Component {
public:
    std::shared_ptr<const Sprite> sprite; // none: a flat colour
    Color color = Color::white();
    // Fraction drawn from the left; a loading bar.
    float fillAmount = 1.0f;
    // Takes touches: a press on it is a press on the UI, not on the scene.
    bool raycastTarget = true;

    float fill() const { return clamp01(fillAmount); }

protected:
    void onEnable() override;
    void onDisable() override;
};

class UiText final : public Component {
public:
    std::string text;
    float fontSize = 40.0f; // reference pixels
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Center;
    bool raycastTarget = false;

protected:
    void onEnable() override;
    void onDisable() override;
};

// A method a button calls by name when clicked, as scene files give it:
//   {"target": "#popup:RateUsPopup", "method": "CloseButton", "argument": 1}
struct UiCall {
    Ref<Component> target;
    std::string method;
    MethodArgument argument;
};

class UiButton final : public Component {
public:
    bool interactable = true;
    std::vector<UiCall> onClickCalls;
    // Raised on a click, after the calls of the scene data.
    Event<> onClick;

    // What a click does, also for code that clicks on the player's behalf.
    void click();

protected:
    void onEnable() override;
    void onDisable() override;
};

class Engine;
class GameObject;

// The UI's answers to the touch code and its own handling of presses and clicks: a press on a
// button that is released over the same button clicks it.
class UiSystem final : public UiQueries {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    bool widgetUnder(Vec2 screenPosition) const override;
    // Keyboard or controller focus; a pointer press anywhere clears it. The touch code runs later
    // in the frame of the press and must see the selection the press came upon, so until the next
    // frame's pointer is taken the selection held at the press still counts.
    bool hasSelection() const override { return selected_ || selectedAtPress_; }
    void select(UiButton* button) { selected_ = button; }

    // A popup over the game, from shown to hidden: meanwhile every position counts as on the UI
    // and only buttons of the popup last shown click, so a tap beside it reaches nothing behind.
    // A popup destroyed with its scene is up no more.
    void showPopup(GameObject& popup);
    void hidePopup(const GameObject& popup);
    bool popupUp() const override { return topPopup() != nullptr; }

    // Once a frame, with the frame's input.
    void processPointer();

    void add(Component& widget);
    void remove(Component& widget);
    const std::vector<Component*>& widgets() const { return widgets_.items(); }

    void add(Canvas& canvas) { canvases_.add(canvas); }
    // The canvases on objects switched on in the active scene, then the persistent one, in the
    // order of a walk of their objects depth first: the last drawn is on top.
    std::vector<const Canvas*> canvases() const;

private:
    UiButton* buttonUnder(Vec2 screenPosition) const;
    const GameObject* topPopup() const;

    Engine& engine_;
    std::vector<Ref<GameObject>> popups_; // in the order shown
    OrderedList<Component, &Component::kindSlot_> widgets_;
    OrderedList<Component, &Component::kindSlot_> canvases_; // a canvas is never a widget
    Ref<UiButton> pressed_;
    Ref<UiButton> selected_;
    bool selectedAtPress_ = false;
};

} // namespace platform
