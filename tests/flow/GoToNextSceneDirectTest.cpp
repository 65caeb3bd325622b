// The direct next button: one exit however often it is pressed, saving only when asked, hiding
// its list in order, the rotation of its interstitials, and its wait in game time.

#include "FlowStage.h"

#include "flow/GoToNextSceneDirect.h"
#include "platform/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/time/Time.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using namespace flow_stage;
using farm::GoToNextSceneDirect;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Logged once for each save, so its count is the number of saves.
const std::string savingLine = "State is Saving,...";
// Asking for a scene outside the catalogue logs this line and leaves the current scene open. Tests
// that go to "Nowhere" can therefore count load requests and still look at the button afterwards.
const std::string unknownSceneLine = "\"Nowhere\" is not a scene of the catalogue";

// The hide list runs c, a, b while the scene holds them as a, b, c, so a test can tell list order
// from scene order. The button itself is not on the list.
Json directButtonScene(const std::string& nextScene, bool saving = true, bool ads = false) {
    const Json next = {{"type", "GoToNextSceneDirect"},
                       {"arrayOfButtonsToHide", {"#c", "#a", "#b"}},
                       {"nextSceneName", nextScene},
                       {"isUseSaving", saving},
                       {"showAdNext", ads}};
    return sceneOf(
        {soundPlayer(), {{"name", "Saver"}, {"components", {{{"type", "StateSaverAndLoader"}}}}}},
        {plainObject("a"), plainObject("b"), plainObject("c"), buttonObject("next", Json::array({next}))});
}

class GoToNextSceneDirectTest : public FlowTest {
protected:
    void open(const std::string& nextScene, bool saving = true, bool ads = false) {
        world.openSceneText(directButtonScene(nextScene, saving, ads).dump());
        world.step();
    }
    // A scene opened from text is called "scene", and the save file takes its name from that.
    std::filesystem::path saveFile() { return world.engine().dataFolder() / "scene.dat"; }
    std::size_t clicks() { return world.engine().recordedAudio().timesStarted("click"); }
};

TEST_F(GoToNextSceneDirectTest, PressingTwiceSavesClicksAndLoadsOnce) {
    open("Nowhere");
    click("next");
    world.step();
    click("next");
    // Five seconds is well past the 2 s wait, so a second request from the second press would have
    // been logged by now.
    world.run(5.0f);

    EXPECT_EQ(world.log().count(savingLine), 1u);
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(world.log().count(unknownSceneLine), 1u);
}

TEST_F(GoToNextSceneDirectTest, WithoutSavingTheSaveFileIsLeftAlone) {
    open("Nowhere", false);
    click("next");
    world.run(3.0f);

    EXPECT_EQ(world.log().count(savingLine), 0u);
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
    EXPECT_EQ(clicks(), 1u) << "the click plays all the same";
}

TEST_F(GoToNextSceneDirectTest, HidesItsListInOrderAndShowsNoAdUnlessAsked) {
    open("Nowhere");
    SwitchOffProbe::switchedOff.clear();
    recorder.calls.clear();
    click("next");

    // Hiding happens inside the press, with no frame stepped in between.
    EXPECT_THAT(SwitchOffProbe::switchedOff, ElementsAre("c", "a", "b"));
    EXPECT_FALSE(isActive("a"));
    EXPECT_TRUE(isActive("next"));
    // AdsCount is static and outlives a button, so an exact value holds only when the count was
    // zero as the test began.
    EXPECT_EQ(GoToNextSceneDirect::AdsCount, 0);
    EXPECT_THAT(recorder.calls, IsEmpty());
}

TEST_F(GoToNextSceneDirectTest, LoadsTheNextSceneAfterTwoSecondsOfGameTime) {
    open("Sandbox");
    click("next");
    world.run(1.95f);
    EXPECT_EQ(world.scene().name(), "scene");
    // 1.95 s is still short of the wait; 0.1 s more makes 2.05 s, which leaves room for the frame
    // in which the scene changes.
    world.run(0.1f);
    EXPECT_EQ(world.scene().name(), "Sandbox");
}

TEST_F(GoToNextSceneDirectTest, TheWaitStandsStillWhileTimeIsStopped) {
    open("Sandbox");
    click("next");
    world.run(1.0f);
    world.engine().time().setTimeScale(0.0f);
    world.run(10.0f);
    EXPECT_EQ(world.scene().name(), "scene");

    world.engine().time().setTimeScale(1.0f);
    // 1.0 s before the stop and 0.95 s after make 1.95 s; the ten stopped seconds add nothing.
    world.run(0.95f);
    EXPECT_EQ(world.scene().name(), "scene");
    world.run(0.1f);
    EXPECT_EQ(world.scene().name(), "Sandbox");
}

// Every fifth request goes to Obrix, the other odd ones to Murrel, the other even ones to Kesto;
// the count is shared by every button of the run, and one with showAdNext counts on press.
TEST_F(GoToNextSceneDirectTest, InterstitialsRotateOverTheNetworks) {
    open("Nowhere", true, true);
    recorder.initialize("game", false);
    recorder.readyPlacements.insert("");
    recorder.availablePartnerAds.insert("");
    // Gives the network of the first show call on record, or "none", so the record has to be
    // emptied before each request.
    auto network = [this] {
        for (const std::string& call : recorder.calls) {
            if (call.starts_with("Mediation.showInterstitial"))
                return std::string("Murrel");
            if (call.starts_with("Kesto.show"))
                return std::string("Kesto");
            if (call.starts_with("Obrix.play"))
                return std::string("Obrix");
        }
        return std::string("none");
    };

    std::vector<std::string> shown;
    recorder.calls.clear();
    // The first request comes from the press itself. The other nine call ShowAds directly, because
    // the button leaves only once however often it is pressed.
    click("next");
    shown.push_back(network());
    auto& button = *object("next").getComponent<GoToNextSceneDirect>();
    for (int n = 2; n <= 10; ++n) {
        recorder.calls.clear();
        button.ShowAds();
        shown.push_back(network());
    }
    // The fifth-request rule goes before odd and even: the tenth is even, yet it goes to Obrix and
    // not to Kesto.
    EXPECT_THAT(shown, ElementsAre("Murrel", "Kesto", "Murrel", "Kesto", "Obrix", "Kesto", "Murrel", "Kesto",
                                   "Murrel", "Obrix"));
    EXPECT_EQ(GoToNextSceneDirect::AdsCount, 10);
}

} // namespace
