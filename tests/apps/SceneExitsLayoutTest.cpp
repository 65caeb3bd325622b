// The ways between the scenes as the scene files lay them out. Every place the selection offers is
// a farm scene; each farm scene keeps the whole shell (its door, a home button that saves, the back
// key, the cover, the curtain and the promotion its door calls); a door leads to a place whose door
// leads back, never from an open place into a locked one, and its pictures stand at depth 0 where
// no item or area takes the same touch; and on screens from 4:3 to 20:9 every scene's buttons lie on
// the screen and those that lead to another scene apart from the others.

#include "TestWorld.h"

#include "core/Interactable.h"
#include "flow/BackButtonScript.h"
#include "flow/DoorScripts.h"
#include "flow/GoToNextSceneDirect.h"
#include "flow/GoToNextSceneScript.h"
#include "flow/LoadingScene.h"
#include "flow/ScreenFader.h"
#include "flow/SplashController.h"
#include "persistence/StateSaverAndLoader.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "rewards/RewardedVideo.h"
#include "services/ShowImage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

constexpr const char* selectionScene = "2.SelectionScene";

// Every component of this type in the scene, switched on or not.
template <class T> std::vector<T*> everyOf(Scene& scene) {
    std::vector<T*> found;
    scene.collect(true, found);
    return found;
}

// A world with the scene started and two frames on, on a screen of this size.
std::unique_ptr<TestWorld> startedScene(const std::string& scene, int width = 1920, int height = 1080) {
    auto world = std::make_unique<TestWorld>();
    world->engine().screen().width = width;
    world->engine().screen().height = height;
    world->engine().openScene(scene);
    world->step(2);
    return world;
}

// The places the selection's buttons lead to: through the loading screen when open, directly
// once a video has unlocked them.
struct Offered {
    std::set<std::string> open, locked;
};

Offered offeredPlaces() {
    const auto world = startedScene(selectionScene);
    Offered offered;
    const std::vector<farm::GoToNextSceneScript*> numbered =
        everyOf<farm::GoToNextSceneScript>(world->scene());
    for (const farm::GoToNextSceneScript* button : numbered)
        if (const auto name = farm::LoadingScene::sceneNameOf(button->sceneNumber))
            offered.open.emplace(*name);
    const std::vector<farm::RewardedVideo*> videos = everyOf<farm::RewardedVideo>(world->scene());
    for (const farm::RewardedVideo* video : videos)
        if (const auto* next = video->getComponent<farm::GoToNextSceneDirect>())
            offered.locked.insert(next->nextSceneName);
    return offered;
}

struct FarmExit {
    std::string nextScene;
    bool complete = true;
};

// Flat world rectangles: a touch at depth 0 is tested against x and y only.
bool overlapIn2D(const Bounds& a, const Bounds& b) {
    return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y && b.min().y < a.max().y;
}

// The home button, back key, cover, curtain and promotion of a farm scene.
void expectFarmShell(Scene& scene) {
    const std::vector<farm::GoToNextSceneDirect*> directs = everyOf<farm::GoToNextSceneDirect>(scene);
    int homes = 0;
    for (const farm::GoToNextSceneDirect* direct : directs)
        if (direct->nextSceneName == selectionScene && direct->isUseSaving)
            ++homes;
    EXPECT_EQ(homes, 1) << "one home button that saves";
    const std::vector<farm::BackButtonScript*> backKeys = everyOf<farm::BackButtonScript>(scene);
    ASSERT_EQ(backKeys.size(), 1u) << "the back key";
    EXPECT_EQ(backKeys.front()->goToSceneName, selectionScene);

    const std::vector<farm::ScreenFader*> faders = everyOf<farm::ScreenFader>(scene);
    EXPECT_EQ(faders.size(), 1u) << "the cover the scene opens under";
    const std::vector<farm::SplashController*> curtains = everyOf<farm::SplashController>(scene);
    ASSERT_EQ(curtains.size(), 1u) << "the curtain the door closes";
    const auto* animator = curtains.front()->getComponent<Animator>();
    ASSERT_TRUE(animator) << "the curtain plays its clips on an animator beside it";
    for (const auto& clip : {curtains.front()->openingAnimation, curtains.front()->closingAnimation})
        EXPECT_TRUE(clip && animator->hasState(clip->name)) << "a curtain clip that its animator cannot play";
    const std::vector<farm::ShowImage*> promotions = everyOf<farm::ShowImage>(scene);
    EXPECT_EQ(promotions.size(), 1u) << "the promotion the door's ad step shows";
}

// A farm scene's door and its shell, with what is missing or misplaced reported as failures.
FarmExit checkFarmShell(const std::string& scene) {
    SCOPED_TRACE(scene);
    const auto world = startedScene(scene);
    FarmExit exit;
    const std::vector<farm::DoorScripts*> doors = everyOf<farm::DoorScripts>(world->scene());
    if (doors.size() != 1) {
        ADD_FAILURE() << "a farm scene has one door, found " << doors.size();
        exit.complete = false;
        return exit;
    }
    const farm::DoorScripts& door = *doors.front();
    exit.nextScene = door.nextSceneName;
    expectFarmShell(world->scene());
    EXPECT_TRUE(door.nextButton) << "the door has no next button";

    const std::vector<Collider2D*> colliders = everyOf<Collider2D>(world->scene());
    const std::vector<farm::Interactable*> items = everyOf<farm::Interactable>(world->scene());
    for (const Ref<GameObject>& look : {door.closeDoor, door.openDoor}) {
        const GameObject* picture = look.get();
        const auto* sprite = picture ? picture->getComponent<SpriteRenderer>() : nullptr;
        if (!sprite) {
            ADD_FAILURE() << "a door's look has no picture";
            exit.complete = false;
            continue;
        }
        const Bounds tapArea = sprite->bounds();
        EXPECT_FLOAT_EQ(picture->transform().worldPosition().z, 0.0f)
            << picture->name() << " lies off depth 0";
        for (const Collider2D* collider : colliders) {
            if (!collider->gameObject().compareTag("Ground")) {
                EXPECT_FALSE(overlapIn2D(tapArea, collider->bounds()))
                    << picture->name() << " covers the touch area of " << collider->gameObject().name();
            }
        }
        for (const farm::Interactable* item : items) {
            if (const auto* drawn = item->getComponentInChildren<SpriteRenderer>()) {
                EXPECT_FALSE(overlapIn2D(tapArea, drawn->bounds()))
                    << picture->name() << " covers the item " << item->name();
            }
        }
    }

    return exit;
}

TEST(SceneExitsLayoutTest, EveryOfferedPlaceIsAFarmSceneWithItsShellAndDoorsLeadBackAndNeverIntoALock) {
    const Offered offered = offeredPlaces();
    EXPECT_FALSE(offered.open.empty());
    EXPECT_FALSE(offered.locked.empty());

    // The farm scenes are the ones that save what the child left.
    const ProjectSettings project = ProjectSettings::load(contentFolder() / "project.json");
    std::map<std::string, FarmExit> exits;
    for (const SceneEntry& entry : project.scenes()) {
        if (!everyOf<farm::StateSaverAndLoader>(startedScene(entry.name)->scene()).empty())
            exits.emplace(entry.name, checkFarmShell(entry.name));
    }
    for (const auto& [scene, exit] : exits) {
        SCOPED_TRACE(scene);
        EXPECT_TRUE(offered.open.count(scene) + offered.locked.count(scene) == 1)
            << "the selection offers each farm scene once, open or locked";
        if (!exit.complete)
            continue;
        const auto next = exits.find(exit.nextScene);
        ASSERT_NE(next, exits.end()) << "the door leads to " << exit.nextScene << ", which is no farm scene";
        EXPECT_EQ(next->second.nextScene, scene) << "the next place's door does not lead back";
        if (offered.open.count(scene)) {
            EXPECT_TRUE(offered.open.count(exit.nextScene))
                << "the door leads from an open place into a locked one";
        }
    }
    for (const auto& places : {offered.open, offered.locked})
        for (const std::string& place : places)
            EXPECT_TRUE(exits.count(place)) << "the selection offers " << place << ", which is no farm scene";
}

struct ButtonInPlay {
    const UiButton* button;
    bool exit; // it leads to another scene
};

// The buttons a child can see: those switched on once the scene has started, and a door's next
// button, which shows when the door opens; not those of the promotion, which waits off the screen.
std::vector<ButtonInPlay> buttonsInPlay(Scene& scene) {
    std::vector<const Transform*> parked;
    const std::vector<farm::ShowImage*> promotions = everyOf<farm::ShowImage>(scene);
    for (const farm::ShowImage* promotion : promotions)
        if (const GameObject* popup = promotion->imageToDisplay.get())
            parked.push_back(&popup->transform());
    std::set<const UiButton*> doorButtons;
    const std::vector<farm::DoorScripts*> doors = everyOf<farm::DoorScripts>(scene);
    for (const farm::DoorScripts* door : doors)
        doorButtons.insert(door->nextButton.get());
    const std::vector<UiButton*> buttons = everyOf<UiButton>(scene);
    std::vector<ButtonInPlay> shown;
    for (const UiButton* button : buttons) {
        bool inPromotion = false;
        for (const Transform* popup : parked)
            inPromotion = inPromotion || button->transform().isChildOf(*popup);
        const bool exit = doorButtons.count(button) || button->getComponent<farm::GoToNextSceneDirect>() ||
                          button->getComponent<farm::GoToNextSceneScript>();
        if (!inPromotion && (button->gameObject().activeInHierarchy() || exit))
            shown.push_back({button, exit});
    }
    return shown;
}

TEST(SceneExitsLayoutTest, OnEveryScreenShapeTheButtonsInPlayLieOnTheScreenAndTheExitsApartFromTheRest) {
    const ProjectSettings project = ProjectSettings::load(contentFolder() / "project.json");
    for (const SceneEntry& entry : project.scenes())
        for (const auto& [width, height] :
             {std::pair{1440, 1080}, std::pair{1920, 1080}, std::pair{2400, 1080}}) {
            SCOPED_TRACE(entry.name + " at " + std::to_string(width) + "x" + std::to_string(height));
            const auto world = startedScene(entry.name, width, height);
            const std::vector<ButtonInPlay> buttons = buttonsInPlay(world->scene());
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const UiButton& button = *buttons[i].button;
                const ScreenRect box = button.getComponent<UiRect>()->rect();
                EXPECT_TRUE(box.min.x >= 0 && box.min.y >= 0 && box.max.x <= float(width) &&
                            box.max.y <= float(height))
                    << button.name() << " reaches off the screen";
                for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                    if (!buttons[i].exit && !buttons[j].exit)
                        continue;
                    const ScreenRect other = buttons[j].button->getComponent<UiRect>()->rect();
                    const bool apart = box.max.x <= other.min.x || other.max.x <= box.min.x ||
                                       box.max.y <= other.min.y || other.max.y <= box.min.y;
                    EXPECT_TRUE(apart) << button.name() << " overlaps " << buttons[j].button->name();
                }
            }
        }
}

} // namespace
