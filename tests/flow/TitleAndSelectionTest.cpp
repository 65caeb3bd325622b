// The title music kept across scenes and replaced at once on a return to the title, and the banner
// shown on the title and hidden on the selection scene.

#include "CatalogueStage.h"

#include "flow/MainScene.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace catalogue_stage;
using farm::MainScene;
using ::testing::Contains;
using ::testing::ElementsAre;

// Follows the music object from the title scene through scene changes, by its address, the scene
// that owns it and the recorded audio calls. Opening a scene and stepping it are checked apart:
// opening the title again already removes the old music, while the new one moves to the persistent
// scene in the step that follows. The recorded service calls show the banner's side of the same
// visits.
class TitleAndSelectionTest : public SceneFlowTest {
protected:
    TitleAndSelectionTest() {
        content.writeScene(
            "1.MainScene",
            {{"objects",
              {{{"id", "music"},
                {"name", "Music"},
                {"components",
                 {{{"type", "AudioSource"}, {"clip", "sounds/music-box.wav"}, {"loop", true}}}}},
               {{"name", "Title"},
                {"components", {{{"type", "MainScene"}, {"bgMusicInstance", "#music"}}}}}}}});
        content.writeScene(
            "2.SelectionScene",
            {{"objects", {{{"name", "Selection"}, {"components", {{{"type", "SelectionScene"}}}}}}}});
    }

    // Searches by name over the engine's objects, kept and freshly loaded alike, so that an old
    // and a new music object alive together would give a count of 2.
    std::vector<GameObject*> musicObjects() {
        std::vector<GameObject*> found;
        engine().forEachObject([&](GameObject& object) {
            if (object.name() == "Music")
                found.push_back(&object);
        });
        return found;
    }
    // Takes an id and not a pointer, because the source it asks about is destroyed by the time of
    // the count.
    std::size_t stopsOf(ObjectId source) {
        const auto& entries = engine().recordedAudio().entries;
        return std::size_t(std::count_if(entries.begin(), entries.end(), [&](const auto& entry) {
            return entry.kind == platform::RecordingAudio::Kind::Stop && entry.source == source;
        }));
    }
};

TEST_F(TitleAndSelectionTest, TheTitleMusicOutlivesTheSceneAndTheBannerComesAndGoes) {
    engine().openScene("1.MainScene");
    step();
    GameObject* music = MainScene::BgMusic.get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(&music->scene(), &engine().persistentScene());
    EXPECT_THAT(recorder.callsTo("Mediation"), ElementsAre("Mediation.showBanner(Murrel, Top, Smart)"));

    engine().openScene("2.SelectionScene");
    step();
    // The same address as before shows that the object itself was kept, not a copy made for the
    // new scene.
    EXPECT_EQ(MainScene::BgMusic.get(), music);
    EXPECT_THAT(recorder.callsTo("Mediation"),
                ElementsAre("Mediation.showBanner(Murrel, Top, Smart)", "Mediation.hideBanner(Murrel)"));
    EXPECT_EQ(engine().recordedAudio().timesStarted("music-box"), 1u);
}

TEST_F(TitleAndSelectionTest, AReturnToTheTitleLeavesExactlyTheNewMusicAliveAtOnce) {
    engine().openScene("1.MainScene");
    step();
    Ref<GameObject> kept = MainScene::BgMusic;
    // Read while the object is alive; once the title is opened again, kept is empty and the id
    // could not be reached through it.
    const ObjectId keptSource = kept->getComponent<platform::AudioSource>()->objectId();
    engine().openScene("2.SelectionScene");
    step();

    engine().openScene("1.MainScene");
    // No step has run yet, so these checks hold before the first frame: the old music is gone and
    // the new one still belongs to the active scene.
    EXPECT_FALSE(kept);
    ASSERT_EQ(musicObjects().size(), 1u);
    EXPECT_EQ(&musicObjects().front()->scene(), &engine().activeScene());
    EXPECT_EQ(stopsOf(keptSource), 1u);

    step();
    ASSERT_EQ(musicObjects().size(), 1u);
    EXPECT_EQ(MainScene::BgMusic.get(), musicObjects().front());
    EXPECT_EQ(&MainScene::BgMusic->scene(), &engine().persistentScene());
    // One start for each visit to the title; the selection scene between them added none.
    EXPECT_EQ(engine().recordedAudio().timesStarted("music-box"), 2u);
}

TEST_F(TitleAndSelectionTest, ATitleWithoutMusicKeepsNoneAndStillShowsTheBanner) {
    // Overwrites the title written by the constructor with one that has no music object and no
    // bgMusicInstance.
    content.writeScene("1.MainScene",
                       {{"objects", {{{"name", "Title"}, {"components", {{{"type", "MainScene"}}}}}}}});
    engine().openScene("1.MainScene");
    step();
    EXPECT_FALSE(MainScene::BgMusic);
    EXPECT_TRUE(engine().persistentScene().roots().empty());
    EXPECT_THAT(recorder.callsTo("Mediation"), Contains("Mediation.showBanner(Murrel, Top, Smart)"));
}

} // namespace
