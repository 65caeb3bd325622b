// A door: taps open and close it, its next button leaves once (one save, one click, one ad step,
// one load) after 2 s of game time, and the wait stands still while the game is paused.

#include "CaseName.h"
#include "CatalogueStage.h"

#include "flow/DoorScripts.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using namespace catalogue_stage;
using ::testing::Contains;
using ::testing::Not;

// The door's middle, at world (3, 0), and a point clear of it.
const Vec2 doorPixel{1260.0f, 540.0f};
// With 100 pixels to a unit and the origin at pixel (960, 540), x is (760 - 960) / 100 = -2. The
// door's 200-pixel picture covers pixels 1160 to 1360, so this point misses it.
const Vec2 wallPixel{760.0f, 540.0f};

// The open and the closed picture share one sprite and one place, so a tap point hits the same
// area whichever of the two is showing.
Json doorPicture(const char* id, const char* name, float z) {
    return {{"id", id},
            {"name", name},
            {"transform", {{"position", {3, 0, z}}}},
            {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/door.svg"}}}}};
}

// The crop field with a door to the farm house, its next button, a saver and, when asked, the
// promotion popup.
Json doorScene(float doorZ = 0.0f, bool withPromotion = true) {
    Json objects = touchRig();
    objects.push_back(saverObject());
    objects.push_back(curtain());
    objects.push_back(
        {{"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"id", "next"},
            {"name", "Next"},
            {"components", {{{"type", "UiRect"}}, {{"type", "UiImage"}}, {{"type", "UiButton"}}}}}}}});
    // References name objects by id, and the part after the colon picks a component on that
    // object, so these ids must match the ones given to the canvas button and to the two children
    // below.
    objects.push_back(
        {{"name", "Door"},
         {"components",
          {{{"type", "DoorScripts"},
            {"openDoor", "#open"},
            {"closeDoor", "#closed"},
            {"nextButton", "#next:UiButton"},
            {"nextSceneName", "4.FarmHouseScene"},
            {"openingSound", "sounds/chime.wav"},
            {"closingSound", "sounds/door-shut.wav"}}}},
         {"children", {doorPicture("closed", "Closed", doorZ), doorPicture("open", "Open", doorZ)}}});
    if (withPromotion)
        objects.push_back({{"name", "Promotion"}, {"components", {{{"type", "ShowImage"}}}}});
    return {{"objects", objects}};
}

class DoorScriptsTest : public SceneFlowTest {
protected:
    void enter(const Json& scene = doorScene()) { enterScene("3.CropFieldScene", scene); }
    // A tap costs two frames of game time, one for the press and one for the release, which
    // matters to a test that counts frames.
    void tap(Vec2 pixel) {
        world.input().touchDown(0, pixel);
        step();
        world.input().touchUp(0, pixel);
        step();
    }
    bool active(const std::string& path) { return world.find(path)->activeSelf(); }
    // Open and closed are not plain opposites: each asks for its own state of the same three
    // objects, so a half-switched door is neither.
    bool isOpen() { return active("Door/Open") && !active("Door/Closed") && active("Canvas/Next"); }
    bool isClosed() { return !active("Door/Open") && active("Door/Closed") && !active("Canvas/Next"); }
    platform::UiButton& next() { return *world.find("Canvas/Next")->getComponent<platform::UiButton>(); }
    std::size_t started(const std::string& clip) { return engine().recordedAudio().timesStarted(clip); }
    std::string curtainState() {
        return world.find("Curtain")->getComponent<platform::Animator>()->currentState();
    }
    std::size_t interstitials() {
        const auto calls = recorder.callsTo("Mediation");
        return std::size_t(std::count(calls.begin(), calls.end(), "Mediation.showInterstitial(Murrel)"));
    }
};

TEST_F(DoorScriptsTest, EveryDoorStartsClosedWithOneClosingSound) {
    enter();
    EXPECT_EQ(curtainState(), "curtain-open");
    EXPECT_TRUE(isClosed());
    // The closing sound plays as the scene starts, so the count of door-shut begins at 1 in the
    // other tests too.
    EXPECT_EQ(started("door-shut"), 1u);
    EXPECT_EQ(started("chime"), 0u);
}

TEST_F(DoorScriptsTest, TapsOnTheDoorOpenAndCloseItAndTapsBesideItDoNothing) {
    enter();
    tap(wallPixel);
    EXPECT_TRUE(isClosed());
    tap(doorPixel);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(started("chime"), 1u);
    tap(wallPixel);
    EXPECT_TRUE(isOpen());
    // Anywhere inside the open door closes it.
    tap({doorPixel.x + 90.0f, doorPixel.y - 140.0f});
    // The tap was at pixel (1350, 400), ten pixels inside the door's edges at x 1360 and y 390.
    EXPECT_TRUE(isClosed());
    // One from the start of the scene and one from this close.
    EXPECT_EQ(started("door-shut"), 2u);
}

struct DoorDepthRow {
    std::string name;
    float z;
    bool opens;
};

class DoorDepthTest : public DoorScriptsTest, public ::testing::WithParamInterface<DoorDepthRow> {};

// The tap is tested at depth 0 against the door's flat bounds.
TEST_P(DoorDepthTest, OnlyADoorAtDepthZeroIsHit) {
    // The depth goes to both pictures. Flat bounds have no thickness, so 2 behind or 1 in front
    // takes them off the tap's plane although x and y still match.
    enter(doorScene(GetParam().z));
    tap(doorPixel);
    EXPECT_EQ(isOpen(), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Depths, DoorDepthTest,
                         ::testing::Values(DoorDepthRow{"at zero", 0.0f, true},
                                           DoorDepthRow{"behind", 2.0f, false},
                                           DoorDepthRow{"in front", -1.0f, false}),
                         RowName());

TEST_F(DoorScriptsTest, ADisabledDoorIgnoresTaps) {
    enter();
    world.find("Door")->getComponent<farm::DoorScripts>()->setEnabled(false);
    tap(doorPixel);
    EXPECT_TRUE(isClosed());
    // A single tap must now open the door. Had the ignored tap been kept for later, the two
    // together would have opened and closed it again.
    world.find("Door")->getComponent<farm::DoorScripts>()->setEnabled(true);
    tap(doorPixel);
    EXPECT_TRUE(isOpen());
}

TEST_F(DoorScriptsTest, TheNextButtonPressedTwiceSavesClicksOffersAndLoadsOnce) {
    enter();
    tap(doorPixel);
    // Two presses fall before the same frame and a third comes after it, so a repeat is tried both
    // at once and during the wait.
    next().click();
    next().click();
    step();
    next().click();
    EXPECT_EQ(logged(stateSavingLine), 1u);
    EXPECT_TRUE(std::filesystem::exists(engine().dataFolder() / "3.CropFieldScene.dat"));
    EXPECT_EQ(started("click"), 1u);
    EXPECT_EQ(interstitials(), 1u);
    EXPECT_EQ(curtainState(), "curtain-close");

    // The step above used one frame of the wait and this run uses two seconds less two frames,
    // which leaves the wait one frame short of 2 s; the next step completes it.
    world.run(2.0f - 2.0f * TestWorld::frame);
    EXPECT_FALSE(engine().isSceneLoadPending());
    step();
    EXPECT_TRUE(engine().isSceneLoadPending());
    // The request is made in one frame and the scene changes in the following one.
    step();
    EXPECT_EQ(sceneName(), "4.FarmHouseScene");
    EXPECT_EQ(logged(stateSavingLine), 1u);
}

TEST_F(DoorScriptsTest, ThePausedGameHoldsTheWaitUntilPlayGoesOn) {
    enter();
    // click() goes straight to the component, so the button leads on although the door is still
    // closed and the Next object is inactive.
    next().click();
    world.run(1.0f);
    engine().time().setTimeScale(0.0f);
    world.run(5.0f);
    EXPECT_EQ(sceneName(), "3.CropFieldScene");
    EXPECT_FALSE(engine().isSceneLoadPending());
    engine().time().setTimeScale(1.0f);
    // 1.0 s before the pause and 1.1 s after it make 2.1 s of game time, past the wait with a few
    // frames over for the load. The 5 s between would have ended the wait if they counted.
    world.run(1.1f);
    EXPECT_EQ(sceneName(), "4.FarmHouseScene");
}

TEST_F(DoorScriptsTest, WithoutAPromotionPopupTheAdStepDoesNothingAndTheDoorStillLeads) {
    enter(doorScene(0.0f, false));
    next().click();
    world.run(2.1f);
    EXPECT_EQ(interstitials(), 0u);
    // Kesto is checked as well, because the count above sees Murrel's calls only.
    EXPECT_THAT(recorder.callsTo("Kesto"), Not(Contains("Kesto.show()")));
    EXPECT_EQ(sceneName(), "4.FarmHouseScene");
}

} // namespace
