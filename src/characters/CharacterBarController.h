#pragma once
// The slide-out bar at the bottom of a farm scene that keeps the scene's resting characters on a
// row of slots, its standing points. A button slides it up (the camera moves down by its height)
// and back. While it is open a finger scrolls it sideways, pulls characters out, and drops them
// back; the others step aside under a character dragged from it. A slot is taken while it has a
// child; a character stands in it as its first child.

#include "core/Platform.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <functional>
#include <vector>

namespace farm {

class CharacterManager;
class Interactable;

class CharacterBarController final : public Component {
public:
    static Ref<CharacterBarController> instance;

    // When set, the standing points are the bar's direct children in child order.
    bool isAutoGetStandingPoints = false;
    std::vector<Ref<Transform>> arrayOfStandingPoints;
    // A character in the open bar is scaled (factor, factor, 1).
    float CharacterScalingUpFactor = 0.7f;

    // When set, the bar is stretched to the view's width at start and does not scroll.
    bool isScrollingOff = false;
    bool isCharacterPanelOpen = false;
    float CharacterScalingDownFactor = 0.1f;
    bool MakeScalingUpFactor_CharacterScale = false;
    Ref<Transform> characterPanelTransform;
    Ref<UiButton> characterPanelButton;
    float ButtonYPositionWithHiddenPanel = 0.0f;
    float ButtonYPositionWithShowingPanel = 0.0f;
    Ref<Camera> myCamera;
    Ref<SpriteRenderer> myBarRenderer;

    // Index of the nearest free standing point; 0 when there are none or all are taken.
    int FindTheNearestChild_WithoutParent(const Transform& objectDragged) const;

    void CalculatePositionsData();
    // The button's click: seats a character held over the bar, then opens or closes it.
    void PanelButtonFunction();
    void OpenPanel();
    void ClosePanel();

    static void resetStatics();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    friend struct CharacterBarTestAccess;

    // Index of the nearest standing point, taken or not; 0 when there are none.
    int FindTheNearestChildPoint(const Transform& objectDragged) const;

    void OnTouchBegin(Vec3 screenPosition);
    void OnTouchMoved();
    void OnTouchEnded();
    void SetPanelRelatedSettings();
    void ScaleUpCharacter();
    void ScaleDownCharacter();
    void UnblockPanning();

    // Tweens the button, the bar and the camera to these heights; `arrived` runs at the end.
    void Slide(float buttonY, float barY, float cameraY, std::function<void()> arrived);
    // The characters between the dragged one's nearest slot and the first free slot step aside.
    void OpenGapUnder(const Transform& dragged);
    bool IsReady() const;
    bool IsOverBar(Vec3 position) const;
    Vec3 PointerOnScreen() const;
    Vec3 SeatedScale() const;
    // Every character on a slot, also one put beside another on a full bar's slot 0.
    std::vector<CharacterManager*> CharactersInBar() const;
    void SetCharactersDraggable(bool draggable);
    void SetButtonInteractable(bool interactable);
    // What the hand's holding point holds, if it is an item.
    static Interactable* HeldBy(const Transform* hand);

    bool stop = true;
    Vec3 location{0.0f};
    bool onTouchMove = false;
    float panelHeight = 0.0f;
    float originalPositionY = 0.0f;
    float cameraInitPositionY = 0.0f;
    float minimum_CameraX = 0.0f;
    float maximum_CameraX = 0.0f;
    Vec3 TouchStartingPosition{0.0f};
    Vec3 currentTouchPosition{0.0f};
    Vec3 PanelStartingPostion{0.0f};
};

} // namespace farm
