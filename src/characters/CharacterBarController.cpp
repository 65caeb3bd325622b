/*
 * Slides a strip of characters in and out of view and handles dragging on it. A press of the
 * button goes through PanelButtonFunction to OpenPanel or ClosePanel, and both hand Slide a
 * closure that finishes the change once the movement ends. The flag stop is true from the start of
 * a closing until the end of the next opening, and touches are ignored for scrolling and gaps
 * meanwhile. ItemMover::selectedItem and CameraController::stop are shared with the rest of the
 * scene, so each path that sets them has to leave them right for the others. The heights must be
 * recorded in start before the first slide.
 */
#include "characters/CharacterBarController.h"

#include "characters/AttacherObjects.h"
#include "characters/CharacterManager.h"
#include "core/CameraController.h"
#include "core/ItemMover.h"
#include "core/MainScript.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Tween.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Bounds.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Ui.h"

#include <cstddef>
#include <glm/geometric.hpp>
#include <memory>

namespace farm {

namespace {
// What a taken slot counts as in the search for a free one: a free slot this far or farther
// does not beat a taken one before it.
constexpr float occupiedDistance = 100.0f;

// The lowest index of the smallest value; 0 for none.
template <class Distance> int nearest(std::size_t count, Distance distance) {
    // Ties keep the earlier index because the comparison is strict: distances 100, 3, 3 give 1,
    // and 100, 100, 100 give 0. Callers therefore get 0 also when no slot is really suitable.
    int choice = 0;
    float best = count > 0 ? distance(0) : 0.0f;
    for (std::size_t i = 1; i < count; ++i) {
        const float d = distance(i);
        if (d < best) {
            best = d;
            choice = static_cast<int>(i);
        }
    }
    return choice;
}

// A standing point that has gone counts as taken, so nothing is ever seated on it.
bool isTaken(const Ref<Transform>& point) {
    // The null test has to come first, since childCount is read through the reference.
    return !point || point->childCount() > 0;
}

// Shared by the button, the bar, the camera and the characters' scaling, so that they finish
// together.
constexpr float slideSeconds = 0.8f;
constexpr float stepAsideSeconds = 0.25f;

// A character resting in the bar must not take drops herself. CharacterManager::InteractedWith
// switches the area on again when she is dropped in the scene.
void disableOwnArea(const CharacterManager& character) {
    if (auto* area = character.getComponent<PlacingObjectData>())
        area->setEnabled(false);
}

// The counterpart is in CharacterManager::InteractedWith, which activates the first two hands
// again on a drop in the scene.
void deactivateHands(const CharacterManager& character) {
    for (const Ref<Transform>& hand : character.arrayOfHands)
        if (hand)
            hand->gameObject().setActive(false);
}
} // namespace

Ref<CharacterBarController> CharacterBarController::instance;

void CharacterBarController::resetStatics() {
    instance = nullptr;
}

void CharacterBarController::awake() {
    instance = this;
}

// These three subscriptions must mirror the ones in onDisable, because ClosePanel deactivates the
// bar's object and OpenPanel activates it again.
void CharacterBarController::onEnable() {
    MainScript::OnMouseDown.add(this, &CharacterBarController::OnTouchBegin);
    MainScript::OnMouseMoved.add(this, &CharacterBarController::OnTouchMoved);
    MainScript::OnMouseEnded.add(this, &CharacterBarController::OnTouchEnded);
}

void CharacterBarController::onDisable() {
    MainScript::OnMouseDown.remove(this, &CharacterBarController::OnTouchBegin);
    MainScript::OnMouseMoved.remove(this, &CharacterBarController::OnTouchMoved);
    MainScript::OnMouseEnded.remove(this, &CharacterBarController::OnTouchEnded);
}

void CharacterBarController::start() {
    myCamera = mainCamera();
    myBarRenderer = getComponent<SpriteRenderer>();
    // Placing the bar comes before CalculatePositionsData, which records the height the bar has
    // then as its closed height. In the other order the first closing slide would take it back to
    // where it stood before being placed.
    if (IsReady())
        SetPanelRelatedSettings();
    else
        log().error("The character bar \"" + name() +
                    "\" needs the main camera and a SpriteRenderer of its own");
    // Also for a bar missing its parts, so that its closing slide keeps it where it is.
    CalculatePositionsData();
    // Has to happen before the first call of CharactersInBar below, which walks this list. Any
    // points listed beforehand are replaced, not added to.
    if (isAutoGetStandingPoints) {
        arrayOfStandingPoints.clear();
        for (Transform* child : transform().children())
            arrayOfStandingPoints.push_back(child);
    }
    // These characters are drawn at the bar's scale there; seated in the scene they take the
    // scene's own, as the characters that start in it do.
    if (MakeScalingUpFactor_CharacterScale)
        for (CharacterManager* character : CharactersInBar())
            character->originalScale = Vec3(1.0f);
    characterPanelButton =
        characterPanelTransform ? characterPanelTransform->getComponent<UiButton>() : nullptr;
    if (characterPanelButton)
        characterPanelButton->onClick.add(this, &CharacterBarController::PanelButtonFunction);
    else
        log().error("The character bar \"" + name() + "\" has no button to open it");
    // Starting with a closing brings the button, the camera and the characters' scale to their
    // closed state by the same path as later closings, and its end deactivates the bar.
    ClosePanel();
}

// Puts the bar just below the visible area and works out how far it may scroll. Needs both the
// camera and the renderer, so start calls it only when IsReady holds.
void CharacterBarController::SetPanelRelatedSettings() {
    const float o = myCamera->orthographicSize;
    const Screen& screen = engine().screen();
    const Bounds b = myBarRenderer->bounds();
    panelHeight = b.size.y;
    Transform& bar = myBarRenderer->transform();
    const Vec3 at = bar.worldPosition();
    const float cameraY = myCamera->transform().worldPosition().y;
    // For a sprite centred on its position this puts the top edge at the lower limit: with the
    // camera at 0, a limit of 5 and a bar 3 high, the centre goes to -6.5 and the top to -5.
    bar.setWorldPosition({at.x, cameraY - MainScript::maxHeightFromCenter - 0.5f * b.size.y, at.z});
    const float x = bar.localPosition().x;
    // Half the view's width in world units, from half its height and the screen's proportions. The
    // test avoids dividing by a screen height of zero.
    const float halfView = screen.height > 0 ? o * float(screen.width) / float(screen.height) : 0.0f;
    // The limits keep the bar's ends from coming inside the view. A bar 30 wide at x 0 in a view
    // 20 wide may move between -15 + 10 = -5 and 15 - 10 = 5.
    minimum_CameraX = x - 0.5f * b.size.x + halfView;
    maximum_CameraX = x + 0.5f * b.size.x - halfView;
    if (isScrollingOff) {
        // Cleared before the call below, so that the method runs itself again just once.
        isScrollingOff = false;
        const Vec2 drawn = myBarRenderer->drawnSize();
        myBarRenderer->drawMode = DrawMode::Sliced;
        // Twice the lower limit is the difference between the view's width and the bar's. For an
        // unscaled bar at x 0, 30 wide in a view 20 wide, 30 + 2 * -5 gives 20; the second pass
        // then finds both limits at 0 and the bar can no longer scroll.
        myBarRenderer->size = {drawn.x + 2.0f * minimum_CameraX, drawn.y};
        SetPanelRelatedSettings();
    }
}

void CharacterBarController::CalculatePositionsData() {
    myCamera = mainCamera();
    // Recorded even without a camera, since Slide moves the bar in that case too.
    originalPositionY = transform().localPosition().y;
    if (!myCamera)
        return;
    cameraInitPositionY = myCamera->transform().worldPosition().y;
}

void CharacterBarController::PanelButtonFunction() {
    SoundManager::PlayShared(&SoundManager::buttonClick);
    // A character held over the bar when the button is pressed is seated before the bar moves.
    if (ItemMover::selectedItem)
        OnTouchEnded();
    // While the bar is still opening stop remains true, so the direction is right only because the
    // button is disabled for the length of a slide.
    if (stop)
        OpenPanel();
    else
        ClosePanel();
}

void CharacterBarController::UnblockPanning() {
    // An item carried when the slide ends (the closing at start-up lasts 0.8 s) keeps the camera
    // still; its own release unblocks it.
    if (!ItemMover::selectedItem)
        CameraController::stop = false;
}

void CharacterBarController::OpenPanel() {
    SetButtonInteractable(false);
    CameraController::stop = true;
    // The last closing left the object inactive, so it is activated before anything on it starts
    // moving.
    gameObject().setActive(true);
    ScaleUpCharacter();
    Slide(ButtonYPositionWithShowingPanel, originalPositionY + panelHeight, cameraInitPositionY - panelHeight,
          [this] {
              UnblockPanning();
              // Cleared on arrival and not earlier, so that a finger cannot scroll the bar or open
              // gaps while it is still moving.
              stop = false;
              SetButtonInteractable(true);
              isCharacterPanelOpen = true;
              SetCharactersDraggable(true);
          });
}

void CharacterBarController::ClosePanel() {
    SetButtonInteractable(false);
    CameraController::stop = true;
    // Set at once, unlike in OpenPanel, so that touches stop acting on the bar before it starts to
    // leave.
    stop = true;
    SetCharactersDraggable(false);
    // Threaded items go back to their starting places before the bar disappears.
    for (AttacherObjects* threaded : getComponentsInChildren<AttacherObjects>())
        threaded->ResetAttacherObject();
    ScaleDownCharacter();
    Slide(ButtonYPositionWithHiddenPanel, originalPositionY, cameraInitPositionY, [this] {
        UnblockPanning();
        // Waits for the end of the slide, as the bar would otherwise vanish at the press of the
        // button.
        gameObject().setActive(false);
        SetButtonInteractable(true);
        isCharacterPanelOpen = false;
    });
}

namespace {
// A widget's place on screen is its rectangle's offset, so a button on the UI slides that; any
// other object slides its local y.
void slideButton(Tweens& tweens, Transform& button, float y) {
    auto* rect = button.getComponent<UiRect>();
    if (!rect) {
        tweens.localMoveY(button, y, slideSeconds);
        return;
    }
    // The starting height is read by the first function and used by the second, so both hold the
    // same shared value. Each checks the rectangle again because it may go while the tween runs.
    auto from = std::make_shared<float>(0.0f);
    Ref<UiRect> target(rect);
    tweens.custom(button, button.gameObject().objectId(), slideSeconds,
                  {[from, target] {
                       if (target)
                           *from = target->position.y;
                   },
                   [from, target, y](float progress, bool atEnd) {
                       // Moves in proportion to progress: from 100 to 20, a progress of 0.25 gives
                       // 100 - 80 * 0.25 = 80. At the end the target itself is assigned, so no
                       // rounding error stays.
                       if (target)
                           target->position.y = atEnd ? y : *from + (y - *from) * progress;
                   }});
}
} // namespace

void CharacterBarController::Slide(float buttonY, float barY, float cameraY, std::function<void()> arrived) {
    Tweens& tweens = engine().tweens();
    // A slide takes over from one still under way, whose end would undo it.
    Transform* button = characterPanelTransform.get();
    Camera* camera = myCamera.get();
    for (Transform* moving : {button, &transform(), camera ? &camera->transform() : nullptr})
        if (moving)
            tweens.kill(*moving);
    if (button)
        slideButton(tweens, *button, buttonY);
    Tween& bar = tweens.localMoveY(transform(), barY, slideSeconds);
    // Without a camera the bar's own arrival ends the slide.
    Tween& last = camera ? tweens.moveY(camera->transform(), cameraY, slideSeconds) : bar;
    // Just one tween carries the callback, so the arrival is handled once, not once for each
    // moving object.
    last.onComplete(*this, std::move(arrived));
}

void CharacterBarController::ScaleUpCharacter() {
    for (CharacterManager* character : CharactersInBar()) {
        engine().tweens().scale(character->transform(), CharacterScalingUpFactor, slideSeconds);
        // Repeated at each opening, which also covers characters that were placed on a slot by
        // something other than OnTouchEnded.
        disableOwnArea(*character);
        deactivateHands(*character);
    }
}

void CharacterBarController::ScaleDownCharacter() {
    for (CharacterManager* character : CharactersInBar())
        engine().tweens().scale(character->transform(), CharacterScalingDownFactor, slideSeconds);
}

void CharacterBarController::OnTouchBegin(Vec3 screenPosition) {
    if (!IsReady())
        return;
    location = myCamera->screenToWorldPoint(screenPosition);
    location.z = 0.0f;
    if (stop)
        return;
    // A drag that begins outside the bar leaves onTouchMove unset, so a character brought in from
    // the scene moves nobody aside until she is dropped.
    if (IsOverBar(location)) {
        CameraController::stop = true;
        // Scrolling is measured from these two starting values and not from the previous move, so
        // small errors do not add up.
        TouchStartingPosition = screenPosition;
        PanelStartingPostion = transform().localPosition();
        onTouchMove = true;
    }
}

void CharacterBarController::OnTouchMoved() {
    if (stop || !onTouchMove || !IsReady())
        return;
    location = myCamera->screenToWorldPoint(PointerOnScreen());
    location.z = 0.0f;
    // While something is held the bar does not scroll, whatever is held; only a tagged character
    // over the bar opens a gap.
    if (GameObject* dragged = ItemMover::selectedItem.get()) {
        if (dragged->compareTag("Character") && IsOverBar(dragged->transform().worldPosition()))
            OpenGapUnder(dragged->transform());
        return;
    }
    if (!IsOverBar(location))
        return;
    currentTouchPosition = PointerOnScreen();
    // Both screen points are converted with the camera as it is now, so the difference is the
    // finger's own travel in world units.
    const Vec3 d = myCamera->screenToWorldPoint(currentTouchPosition) -
                   myCamera->screenToWorldPoint(TouchStartingPosition);
    // With limits -5 and 5 and a start at 1, a travel of 3 gives 4 and a travel of 6 stops at 5.
    const float x = clampBetween(PanelStartingPostion.x + d.x, minimum_CameraX, maximum_CameraX);
    const Vec3 local = transform().localPosition();
    transform().setLocalPosition({x, local.y, local.z});
}

void CharacterBarController::OpenGapUnder(const Transform& dragged) {
    const int a = FindTheNearestChildPoint(dragged);
    // The free slot nearest the character, so that only the characters next to her step aside.
    const int g = FindTheNearestChild_WithoutParent(dragged);
    // Each occupant between the character and the free slot moves one slot toward the free one;
    // one moved in lands last among its new slot's children, so that slot's own occupant goes next.
    const int toward = a < g ? 1 : -1;
    // With slot 3 free and the character over slot 1, the occupant of 1 moves to 2, then the
    // former occupant of 2, still its first child, moves to 3, and slot 1 is empty. When the
    // nearest slot is itself free the loop does not run.
    for (int j = a; j != g; j += toward) {
        Transform* from = arrayOfStandingPoints[static_cast<std::size_t>(j)].get();
        Transform* to = arrayOfStandingPoints[static_cast<std::size_t>(j + toward)].get();
        if (!from || !to || from->childCount() == 0)
            continue;
        Transform& occupant = from->child(0);
        occupant.setParent(to);
        engine().tweens().localMoveX(occupant, 0.0f, stepAsideSeconds);
    }
}

void CharacterBarController::OnTouchEnded() {
    // Done before any test, so that each release ends the scroll and frees the camera, wherever it
    // happens.
    onTouchMove = false;
    CameraController::stop = false;
    GameObject* dragged = ItemMover::selectedItem.get();
    if (!dragged || !dragged->compareTag("Character") || !IsReady() ||
        !IsOverBar(dragged->transform().worldPosition()))
        return;
    Transform& character = dragged->transform();
    const int i = FindTheNearestChild_WithoutParent(character);
    Transform* point =
        arrayOfStandingPoints.empty() ? nullptr : arrayOfStandingPoints[static_cast<std::size_t>(i)].get();
    if (!point) {
        // The item mover drops the character as it drops anything else.
        log().error("The character bar has no standing points");
        return;
    }
    // From here the drop is handled by the bar. It is cleared after the check for a point, so that
    // a failed seating leaves the character to the item mover.
    ItemMover::selectedItem = nullptr;
    // Also the outfits she does not wear yet: one put on in the bar is drawn above its strip.
    for (auto* renderer : dragged->getComponentsInChildren<SpriteRenderer>(true))
        renderer->setSortingLayerName("Character_Layer");
    for (auto* mesh : dragged->getComponentsInChildren<SkinnedSpriteMesh>(true))
        mesh->setSortingLayerName("Character_Layer");
    character.detachFromParent();
    character.setParent(point);
    // Local position and scale are relative to the slot, so they are set after the new parent.
    character.setLocalPosition(Vec3(0.0f));
    character.setLocalScale(SeatedScale());
    PlayFirstAnimation(*dragged);
    auto* manager = dragged->getComponent<CharacterManager>();
    if (!manager)
        return;
    manager->StopLoopSound();
    for (const Ref<Transform>& hand : manager->arrayOfHands)
        if (Interactable* held = HeldBy(hand.get())) {
            held->StopLoopSound();
            // Held items are sent back while the hands are still active; the hands are switched
            // off afterwards.
            held->ResetMe();
        }
    deactivateHands(*manager);
    disableOwnArea(*manager);
}

bool CharacterBarController::IsReady() const {
    return myCamera && myBarRenderer;
}

// Reads the renderer without a check, so callers test IsReady first.
bool CharacterBarController::IsOverBar(Vec3 position) const {
    return myBarRenderer->bounds().contains(position);
}

Vec3 CharacterBarController::PointerOnScreen() const {
    return Vec3(input().primaryPointerPosition(), 0.0f);
}

Vec3 CharacterBarController::SeatedScale() const {
    return {CharacterScalingUpFactor, CharacterScalingUpFactor, 1.0f};
}

// Gathered anew at each call because OpenGapUnder and drops keep changing who stands where.
std::vector<CharacterManager*> CharacterBarController::CharactersInBar() const {
    std::vector<CharacterManager*> characters;
    for (const Ref<Transform>& point : arrayOfStandingPoints)
        if (point)
            for (Transform* child : point->children())
                if (auto* character = child->getComponent<CharacterManager>())
                    characters.push_back(character);
    return characters;
}

// Reaches only characters on a slot at this moment; one already pulled out into the scene keeps
// her setting.
void CharacterBarController::SetCharactersDraggable(bool draggable) {
    for (CharacterManager* character : CharactersInBar())
        character->isAllowToDrag = draggable;
}

void CharacterBarController::SetButtonInteractable(bool interactable) {
    if (characterPanelButton)
        characterPanelButton->interactable = interactable;
}

// Follows hand, holding point, item, taking the first child at each step, and gives null where the
// chain ends early.
Interactable* CharacterBarController::HeldBy(const Transform* hand) {
    if (!hand || hand->childCount() == 0)
        return nullptr;
    const Transform& holdingPoint = hand->child(0);
    return holdingPoint.childCount() > 0 ? holdingPoint.child(0).getComponent<Interactable>() : nullptr;
}

int CharacterBarController::FindTheNearestChildPoint(const Transform& objectDragged) const {
    const Vec3 from = objectDragged.worldPosition();
    return nearest(arrayOfStandingPoints.size(), [&](std::size_t i) {
        const Ref<Transform>& point = arrayOfStandingPoints[i];
        return point ? glm::distance(from, point->worldPosition()) : occupiedDistance;
    });
}

// With slot 0 free at distance 4, slot 1 taken and slot 2 free at 1.5, the values are 4, 100 and
// 1.5 and the result is 2. A caller that must know whether the slot is really free has to check it
// itself.
int CharacterBarController::FindTheNearestChild_WithoutParent(const Transform& objectDragged) const {
    const Vec3 from = objectDragged.worldPosition();
    return nearest(arrayOfStandingPoints.size(), [&](std::size_t i) {
        const Ref<Transform>& point = arrayOfStandingPoints[i];
        return isTaken(point) ? occupiedDistance : glm::distance(from, point->worldPosition());
    });
}

} // namespace farm
