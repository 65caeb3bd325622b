// The number button (a burst, a fade, a real-time wait, the loading screen by number, once per
// press) and the back key (a save and a load at once, only once).

#include "CaseName.h"
#include "CatalogueStage.h"

#include "flow/LoadingScene.h"
#include "flow/ScreenFader.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace catalogue_stage;
using farm::LoadingScene;
using farm::ScreenFader;

// Drives the scene buttons in a simulated world, with scenes written as JSON and time moved on by
// stepping frames. The number tests press the Hen Shed button, run to one frame short of the
// fade's length, then step across it to catch the moment the load is requested. A request shows as
// pending after one step, and the step after that swaps the scene. The back key tests open their
// scene without a step, so that the key can fall into its very first frame.
Json numberScene(double fadingSpeed = 0.8) {
    return {{"objects",
             {fader(fadingSpeed),
              {{"id", "burst"},
               {"name", "Burst"},
               {"components", {{{"type", "ParticleSystem"}, {"loop", false}, {"duration", 0.5}}}}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"name", "Hen Shed"},
                  {"components",
                   {{{"type", "UiRect"}},
                    {{"type", "UiImage"}},
                    {{"type", "UiButton"}},
                    {{"type", "GoToNextSceneScript"},
                     {"sceneNumber", 6},
                     {"showAdNext", true},
                     {"hit", "#burst:ParticleSystem"}}}}}}}}}}};
}

class NumberButtonTest : public SceneFlowTest {
protected:
    void enter(const Json& scene = numberScene()) { enterScene("2.SelectionScene", scene); }
    platform::UiButton& button() {
        return *world.find("Canvas/Hen Shed")->getComponent<platform::UiButton>();
    }
};

struct PausedRow {
    std::string name;
    float timeScale;
};

class NumberButtonWaitTest : public NumberButtonTest, public ::testing::WithParamInterface<PausedRow> {};

// The same 0.8 seconds must pass at scales 1, 0, 0.25 and 3. A wait counted in scaled time would
// never end at 0 and would take 3.2 seconds at 0.25.
TEST_P(NumberButtonWaitTest, BurstsFadesAndAfterTheFadesTimeInRealSecondsGoesByNumber) {
    enter();
    engine().time().setTimeScale(GetParam().timeScale);
    button().click();
    EXPECT_TRUE(world.find("Burst")->getComponent<platform::ParticleSystem>()->isEmitting());
    EXPECT_EQ(ScreenFader::instance->fadingDirection(), 1);
    // Stops one frame short of the 0.8 second fade, so the next step alone must bring the request,
    // the ad flag and the number 6.
    world.run(0.8f - TestWorld::frame);
    EXPECT_FALSE(engine().isSceneLoadPending());
    EXPECT_FALSE(LoadingScene::showVideoAd);
    step();
    EXPECT_TRUE(engine().isSceneLoadPending());
    EXPECT_TRUE(LoadingScene::showVideoAd);
    EXPECT_EQ(LoadingScene::sceneNumber(), 6);
    step();
    EXPECT_EQ(sceneName(), "LoadingScene");
}

INSTANTIATE_TEST_SUITE_P(TimeScales, NumberButtonWaitTest,
                         ::testing::Values(PausedRow{"playing", 1.0f}, PausedRow{"paused", 0.0f},
                                           PausedRow{"slowed", 0.25f}, PausedRow{"hurried", 3.0f}),
                         RowName());

TEST_F(NumberButtonTest, TheWaitIsTheFadersSpeedInSeconds) {
    // A speed of 0.5 in place of the default 0.8 shows that the wait is read from the fader and
    // not fixed in the button.
    enter(numberScene(0.5));
    button().click();
    world.run(0.5f - TestWorld::frame);
    EXPECT_FALSE(engine().isSceneLoadPending());
    step();
    EXPECT_TRUE(engine().isSceneLoadPending());
}

// With LoadingScene refused by the catalogue the scene stays open, so a second press can run its
// wait to the end. content must stand before world, which is built from its path.
class UncataloguedLoadingTest : public ::testing::Test {
protected:
    platform::RecordingServices& recorder = platform::useRecordingServices();
    FlowContent content{false};
    TestWorld world{content.path()};
};

TEST_F(UncataloguedLoadingTest, TwoPressesMakeTwoFadesAndTwoRequests) {
    content.writeScene("2.SelectionScene", numberScene());
    world.engine().openScene("2.SelectionScene");
    world.step();
    auto& button = *world.find("Canvas/Hen Shed")->getComponent<platform::UiButton>();
    const std::string refused = "\"LoadingScene\" is not a scene of the catalogue";
    button.click();
    world.run(0.1f);
    button.click();
    EXPECT_EQ(ScreenFader::instance->fadingDirection(), 1);
    // The presses at 0 and 0.1 seconds end their waits at 0.8 and 0.9. At this point 0.8 seconds
    // are reached and one refusal is logged; the next 0.1 brings the second, and the full second
    // after it shows that no third follows.
    world.run(0.7f);
    EXPECT_EQ(world.log().count(refused), 1u);
    world.run(0.1f);
    EXPECT_EQ(world.log().count(refused), 2u);
    world.run(1.0f);
    EXPECT_EQ(world.log().count(refused), 2u);
}

class BackKeyTest : public SceneFlowTest {
protected:
    void enter(bool withSaver = true) {
        Json objects = Json::array(
            {{{"name", "Back"},
              {"components", {{{"type", "BackButtonScript"}, {"goToSceneName", "2.SelectionScene"}}}}}});
        if (withSaver)
            objects.push_back(saverObject());
        content.writeScene("5.CowBarnScene", {{"objects", objects}});
        engine().openScene("5.CowBarnScene");
    }
};

TEST_F(BackKeyTest, TheKeyInTheFirstFrameSavesAndLoadsAtOnceOnlyOnce) {
    enter();
    world.input().backKey();
    step();
    EXPECT_EQ(logged(stateSavingLine), 1u);
    EXPECT_TRUE(std::filesystem::exists(engine().dataFolder() / "5.CowBarnScene.dat"));
    EXPECT_TRUE(engine().isSceneLoadPending());
    // A second key while the load is still pending must not save again, so the count below stays
    // at 1.
    world.input().backKey();
    step();
    EXPECT_EQ(sceneName(), "2.SelectionScene");
    EXPECT_EQ(logged(stateSavingLine), 1u);
}

TEST_F(BackKeyTest, WithoutTheKeyNothingHappensAndWithoutASaverTheKeyStillLeads) {
    enter(false);
    world.run(1.0f);
    EXPECT_FALSE(engine().isSceneLoadPending());
    world.input().backKey();
    // One frame takes the key and the next swaps the scene.
    step(2);
    EXPECT_EQ(sceneName(), "2.SelectionScene");
    EXPECT_EQ(logged(stateSavingLine), 0u);
}

} // namespace
