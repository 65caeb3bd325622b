// A farm scene's own tune: the music kept from the title gives way to it before its first frame,
// it is kept in turn through the scenes without music, the next place's tune replaces it, and the
// title replaces it by its own. One tune alive at a time, all the way.

#include "CatalogueStage.h"

#include "flow/MainScene.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace catalogue_stage;
using farm::MainScene;

Json tuneObject(const std::string& name, const std::string& clip, const char* type) {
    return {{"name", name},
            {"components", {{{"type", "AudioSource"}, {"clip", clip}, {"loop", true}}, {{"type", type}}}}};
}

class SceneMusicTest : public SceneFlowTest {
protected:
    SceneMusicTest() {
        content.writeScene(
            "1.MainScene",
            {{"objects",
              {{{"id", "music"},
                {"name", "Title Music"},
                {"components",
                 {{{"type", "AudioSource"}, {"clip", "sounds/title-music.wav"}, {"loop", true}}}}},
               {{"name", "Title"},
                {"components", {{{"type", "MainScene"}, {"bgMusicInstance", "#music"}}}}}}}});
        content.writeScene(
            "3.CropFieldScene",
            {{"objects", {tuneObject("Field Tune", "sounds/crop-field-music.wav", "SceneMusic")}}});
        content.writeScene(
            "4.FarmHouseScene",
            {{"objects", {tuneObject("House Tune", "sounds/farm-house-music.wav", "SceneMusic")}}});
    }

    // The names of the objects alive, in any scene, whose audio source has a tune.
    std::vector<std::string> tunesAlive() {
        std::vector<std::string> found;
        engine().forEachObject([&](GameObject& object) {
            if (object.getComponent<platform::AudioSource>())
                found.push_back(object.name());
        });
        std::sort(found.begin(), found.end());
        return found;
    }
    std::size_t started(const std::string& clip) { return engine().recordedAudio().timesStarted(clip); }
    bool kept(const std::string& name) {
        const GameObject* music = MainScene::BgMusic.get();
        return music && music->name() == name && &music->scene() == &engine().persistentScene();
    }
};

TEST_F(SceneMusicTest, EachPlaceTakesOverTheKeptMusicAndTheTitleTakesItBack) {
    using ::testing::ElementsAre;
    engine().openScene("1.MainScene");
    step();
    engine().openScene("2.SelectionScene");
    step();
    EXPECT_TRUE(kept("Title Music"));

    engine().openScene("3.CropFieldScene");
    EXPECT_THAT(tunesAlive(), ElementsAre("Field Tune")) << "the title music is gone before the first frame";
    step();
    EXPECT_TRUE(kept("Field Tune"));
    EXPECT_EQ(started("crop-field-music"), 1u);

    engine().openScene("2.SelectionScene");
    step();
    EXPECT_TRUE(kept("Field Tune")) << "the place's tune plays on through the selection";
    EXPECT_THAT(tunesAlive(), ElementsAre("Field Tune"));

    engine().openScene("4.FarmHouseScene");
    step();
    EXPECT_TRUE(kept("House Tune"));
    EXPECT_THAT(tunesAlive(), ElementsAre("House Tune"));

    engine().openScene("3.CropFieldScene");
    step();
    EXPECT_THAT(tunesAlive(), ElementsAre("Field Tune")) << "a return starts the place's tune afresh";
    EXPECT_EQ(started("crop-field-music"), 2u);

    engine().openScene("1.MainScene");
    step();
    EXPECT_TRUE(kept("Title Music"));
    EXPECT_THAT(tunesAlive(), ElementsAre("Title Music"));
    EXPECT_EQ(started("title-music"), 2u);
    EXPECT_EQ(started("farm-house-music"), 1u);
}

// Entered straight, as a scene run on its own is, the place plays its tune with nothing to replace.
TEST_F(SceneMusicTest, APlaceEnteredFirstPlaysItsTuneAndKeepsIt) {
    engine().openScene("4.FarmHouseScene");
    step();
    EXPECT_TRUE(kept("House Tune"));
    EXPECT_EQ(started("farm-house-music"), 1u);
}

} // namespace
