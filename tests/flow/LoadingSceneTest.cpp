// The loading screen between a request by number and its scene: the bar's rate on game time, the
// single request one frame after the bar is full, the catalogue, and the rotating interstitial.

#include "CaseName.h"
#include "CatalogueStage.h"

#include "flow/LoadingScene.h"
#include "flow/ScreenFader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace catalogue_stage;
using farm::LoadingScene;
using farm::ScreenFader;

// Logged when the loading screen asks for its scene, so its count is the number of requests,
// including those for a number outside the catalogue.
const char* const desiredSceneLine = ".....................Loading The Desired Scene.....................";
const char* const murrelLine = ".....................Murrel Interstitial Showed.....................";
const char* const kestoLine = ".....................Kesto Interstitial Showed.....................";
const char* const obrixLine = ".....................Obrix Interstitial Showed.....................";

// One test reaches into this by position: the loading screen is the third object and LoadingScene
// its first component. The icon's height of 40 is there to show that only x follows the bar.
Json loadingScreen() {
    return {
        {"objects",
         {fader(),
          {{"name", "Canvas"},
           {"components", {{{"type", "Canvas"}}}},
           {"children",
            {{{"id", "bar"}, {"name", "Bar"}, {"components", {{{"type", "UiRect"}}, {{"type", "UiImage"}}}}},
             {{"id", "text"},
              {"name", "Percentage"},
              {"components", {{{"type", "UiRect"}}, {{"type", "UiText"}}}}},
             {{"id", "icon"}, {"name", "Icon"}, {"transform", {{"position", {0, 40, 0}}}}}}}},
          {{"name", "Loading Screen"},
           {"components",
            {{{"type", "LoadingScene"},
              {"LoadingBar", "#bar:UiImage"},
              {"percentageText", "#text:UiText"},
              {"iconToMove", "#icon"},
              {"startingPosition", -300},
              {"endingPosition", 300}}}}}}}};
}

class LoadingSceneTest : public SceneFlowTest {
protected:
    // The scene flow's content and world already exist when this body runs, so it replaces the
    // empty marker scene before a test opens it.
    LoadingSceneTest() { content.writeScene("LoadingScene", loadingScreen()); }

    // Asks for the loading screen by number between frames; it comes at the end of the next one.
    void requestByNumber(int number) {
        // The number is handed over statically, since the component that reads it does not exist
        // until the loading scene is open.
        LoadingScene::LoadScene(engine(), number);
        step();
        // A failed ASSERT returns from this helper only and the calling test goes on. ASSERT also
        // needs a function that returns void.
        ASSERT_EQ(sceneName(), "LoadingScene");
    }
    platform::UiImage& bar() { return *world.find("Canvas/Bar")->getComponent<platform::UiImage>(); }
    std::string percentage() {
        return world.find("Canvas/Percentage")->getComponent<platform::UiText>()->text;
    }
    float iconX() { return world.find("Canvas/Icon")->transform().localPosition().x; }
    ScreenFader& screenFader() { return *ScreenFader::instance.get(); }
};

TEST_F(LoadingSceneTest, BarFillsOnGameTimeAndMovesTheIconAndPercentageWithIt) {
    requestByNumber(3);
    step(30);
    // 30 frames at 60 a second are 0.5 s, and the bar fills at 0.6 a second: 0.5 * 0.6 = 0.30. The
    // icon has then gone 180 of its 600 units, from -300 to -120.
    EXPECT_NEAR(bar().fill(), 0.30f, 1e-4f);
    EXPECT_EQ(percentage(), "Loading: 30%");
    EXPECT_NEAR(iconX(), -300.0f + 0.30f * 600.0f, 0.05f);
    EXPECT_FLOAT_EQ(world.find("Canvas/Icon")->transform().localPosition().y, 40.0f);

    engine().time().setTimeScale(0.5f);
    step(20);
    // 20 frames at half speed are 1/6 s of game time, which adds 0.10 to the 0.30.
    EXPECT_NEAR(bar().fill(), 0.40f, 1e-4f);
}

TEST_F(LoadingSceneTest, TheFrameAfterTheBarIsFullRequestsTheSceneOnceAndClosesTheCover) {
    requestByNumber(3);
    int frames = 0;
    // The limit of 400 frames ends the loop when a bar never fills; a full bar needs about 100.
    do {
        step();
        ++frames;
    } while (bar().fill() < 1.0f && frames < 400);
    // 1 / 0.6 is about 1.67 s, or 100 frames. Two frames either way allow for rounding in the
    // summed fill.
    EXPECT_NEAR(float(frames) * TestWorld::frame, 1.0f / 0.6f, 2.0f * TestWorld::frame);
    EXPECT_EQ(percentage(), "Loading: 100%");
    EXPECT_FALSE(engine().isSceneLoadPending());
    // Direction -1 is the cover opening and 1 is it closing. It still opens in the frame that
    // fills the bar and turns only with the request.
    EXPECT_EQ(screenFader().fadingDirection(), -1);
    EXPECT_EQ(logged(desiredSceneLine), 0u);

    step();
    EXPECT_TRUE(engine().isSceneLoadPending());
    EXPECT_EQ(screenFader().fadingDirection(), 1);
    EXPECT_EQ(logged(desiredSceneLine), 1u);
    // The request is pending, but the loading screen stays for this frame and gives way in the
    // next.
    EXPECT_EQ(sceneName(), "LoadingScene");

    step();
    EXPECT_EQ(sceneName(), "4.FarmHouseScene");
    EXPECT_EQ(logged(desiredSceneLine), 1u);
}

TEST_F(LoadingSceneTest, EnteredWithoutANumberItLeadsToTheTitleScene) {
    // Opened by name, so no LoadScene call has chosen a number. The 2 s that follow cover the 1.67
    // s fill and the frames for the request and the change.
    engine().openScene("LoadingScene");
    world.run(2.0f);
    EXPECT_EQ(sceneName(), "1.MainScene");
}

TEST_F(LoadingSceneTest, ATimeScaleOfZeroHoldsTheBarAndTheCover) {
    requestByNumber(2);
    step(30);
    engine().time().setTimeScale(0.0f);
    const float fill = bar().fill();
    const float cover = screenFader().opacity();
    // 120 frames are 2 s at normal speed, longer than a whole fill, so a bar that ignored the time
    // scale would be full and its scene requested.
    step(120);
    EXPECT_FLOAT_EQ(bar().fill(), fill);
    EXPECT_FLOAT_EQ(screenFader().opacity(), cover);
    EXPECT_FALSE(engine().isSceneLoadPending());

    engine().time().setTimeScale(1.0f);
    step();
    EXPECT_GT(bar().fill(), fill);
    // The cover must still be partly there after the first 30 frames, or it could not go on
    // falling here.
    EXPECT_LT(screenFader().opacity(), cover);
}

TEST_F(LoadingSceneTest, AScreenWithoutABarSaysSoAndLoadsAtOnce) {
    Json scene = loadingScreen();
    // Takes the bar reference off the LoadingScene component. The file is written again before the
    // request, since the scene is read when it opens.
    scene["objects"][2]["components"][0].erase("LoadingBar");
    content.writeScene("LoadingScene", scene);
    requestByNumber(4);
    // The first frame of the loading screen already makes the request, where a screen with a bar
    // would take about 100 frames to get there.
    step();
    EXPECT_TRUE(engine().isSceneLoadPending());
    EXPECT_TRUE(world.log().contains("LoadingScene.start on \"Loading Screen\" failed: there is no "
                                     "LoadingBar; the next scene loads at once"));
    step();
    EXPECT_EQ(sceneName(), "5.CowBarnScene");
}

struct CatalogueRow {
    std::string name;
    int number;
    std::string scene;
};

class CatalogueTest : public LoadingSceneTest, public ::testing::WithParamInterface<CatalogueRow> {};

TEST_P(CatalogueTest, ANumberEndsInItsScene) {
    requestByNumber(GetParam().number);
    world.run(2.0f);
    EXPECT_EQ(sceneName(), GetParam().scene);
    // sceneNameOf returns an optional, and an empty one never equals a name, so a number it does
    // not know fails here.
    EXPECT_EQ(LoadingScene::sceneNameOf(GetParam().number), GetParam().scene);
}

// Numbers count from 0 while the names count from 1, so number 3 is "4.FarmHouseScene".
INSTANTIATE_TEST_SUITE_P(Numbers, CatalogueTest,
                         ::testing::Values(CatalogueRow{"title", 0, "1.MainScene"},
                                           CatalogueRow{"selection", 1, "2.SelectionScene"},
                                           CatalogueRow{"crop field", 2, "3.CropFieldScene"},
                                           CatalogueRow{"farm house", 3, "4.FarmHouseScene"},
                                           CatalogueRow{"cow barn", 4, "5.CowBarnScene"},
                                           CatalogueRow{"horse stable", 5, "6.HorseStableScene"},
                                           CatalogueRow{"hen shed inside", 6, "7.HenShedIndoor"},
                                           CatalogueRow{"hen shed outside", 7, "8.HenShedOutdoorScene"}),
                         RowName());

class OutsideCatalogueTest : public LoadingSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(OutsideCatalogueTest, LoadsNothingAndStaysFullUnderTheClosedCover) {
    requestByNumber(GetParam());
    // The bar is full after about 1.67 s. The rest of the 4 s lets the cover close and would show
    // a request being repeated.
    world.run(4.0f);
    EXPECT_EQ(sceneName(), "LoadingScene");
    EXPECT_FALSE(engine().isSceneLoadPending());
    // The line is logged although no scene follows: it marks the attempt, not a load.
    EXPECT_EQ(logged(desiredSceneLine), 1u);
    EXPECT_EQ(percentage(), "Loading: 100%");
    EXPECT_FLOAT_EQ(screenFader().opacity(), 1.0f);
    EXPECT_FALSE(LoadingScene::sceneNameOf(GetParam()).has_value());
}

// -1 and 8 lie just outside the catalogue's 0 to 7, and 1000 lies far beyond it.
INSTANTIATE_TEST_SUITE_P(Numbers, OutsideCatalogueTest, ::testing::Values(-1, 8, 1000),
                         [](const ::testing::TestParamInfo<int>& row) {
                             // GoogleTest takes no minus sign in a test name, so -1 becomes
                             // "minus_one" and 8 becomes "n8". A second negative value would get
                             // the same name, which is not allowed either.
                             return row.param < 0 ? std::string("minus_one")
                                                  : "n" + std::to_string(row.param);
                         });

struct RotationRow {
    const char* line;
    const char* call;
};

TEST_F(LoadingSceneTest, TenInterstitialsRotateTheNetworksAndTheCountOutlivesTheScene) {
    // The recorder is initialised and given its ready ads first, so that a turn can end in the
    // show call the table expects.
    recorder.initialize("video-id", false);
    recorder.readyPlacements = {""};
    recorder.availablePartnerAds = {""};
    const std::vector<RotationRow> expected = {{murrelLine, "Mediation.showInterstitial(Murrel)"},
                                               {kestoLine, "Kesto.show()"},
                                               {murrelLine, "Mediation.showInterstitial(Murrel)"},
                                               {kestoLine, "Kesto.show()"},
                                               {obrixLine, "Obrix.play()"},
                                               {kestoLine, "Kesto.show()"},
                                               {murrelLine, "Mediation.showInterstitial(Murrel)"},
                                               {kestoLine, "Kesto.show()"},
                                               {murrelLine, "Mediation.showInterstitial(Murrel)"},
                                               {obrixLine, "Obrix.play()"}};
    for (std::size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE("call " + std::to_string(n + 1));
        // Another scene opens after three ads. The fourth must still be Kesto's; a count that
        // began again with the scene would give Murrel.
        if (n == 3) {
            engine().openScene("2.SelectionScene");
            step();
        }
        // Showing an ad clears the flag, so it is set again for each turn; the last check of the
        // loop relies on that.
        LoadingScene::showVideoAd = true;
        world.log().lines.clear();
        recorder.calls.clear();
        LoadingScene::showRandomAd(engine());
        // Exactly one line may be logged, so the log is emptied just before the call.
        EXPECT_THAT(world.log().texts(), ::testing::ElementsAre(expected[n].line));
        EXPECT_THAT(recorder.calls, ::testing::Contains(expected[n].call));
        EXPECT_FALSE(LoadingScene::showVideoAd);
    }
}

TEST_F(LoadingSceneTest, AHandedOverAdShowsOnceAsTheBarPassesAFifth) {
    // The flag is static and is set before the loading screen opens, which is how an ad is handed
    // over from one scene to the next.
    LoadingScene::showVideoAd = true;
    requestByNumber(3);
    int frames = 0;
    do {
        // Checked before each step, so the ad may appear only in the frame that takes the bar to
        // 20 percent, about 20 frames in at 0.01 a frame.
        EXPECT_EQ(logged(murrelLine), 0u);
        step();
        ++frames;
    } while (bar().fill() * 100.0f < 20.0f && frames < 400);
    EXPECT_EQ(logged(murrelLine), 1u);
    EXPECT_FALSE(LoadingScene::showVideoAd);
    world.run(1.0f);
    // Another second takes the bar to about 80 percent. All three lines are summed, because a
    // second ad would come from the next network in the rotation and not from Murrel.
    EXPECT_EQ(logged(murrelLine) + logged(kestoLine) + logged(obrixLine), 1u);
}

TEST_F(LoadingSceneTest, WithoutAHandedOverAdNoneShows) {
    requestByNumber(3);
    world.run(2.0f);
    EXPECT_EQ(sceneName(), "4.FarmHouseScene");
    // The scene was reached, so the bar passed the fifth where an ad could have shown.
    EXPECT_EQ(logged(murrelLine) + logged(kestoLine) + logged(obrixLine), 0u);
    EXPECT_THAT(recorder.callsTo("Mediation"),
                ::testing::Not(::testing::Contains("Mediation.showInterstitial(Murrel)")));
}

} // namespace
