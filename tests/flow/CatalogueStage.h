#pragma once
// A content folder of the game's own scene catalogue for the scene flow's tests: the eight
// numbered scenes and the loading screen, each an empty marker scene until a test writes its own,
// with two flat pictures and the game's sounds.

#include "FlowStage.h"
#include "TestWorld.h"

#include "platform/content/Json.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace catalogue_stage {

using namespace testing_support;
using platform::Json;

inline const std::array<std::string, 9> stageScenes = {
    "1.MainScene",        "2.SelectionScene", "3.CropFieldScene",      "4.FarmHouseScene", "5.CowBarnScene",
    "6.HorseStableScene", "7.HenShedIndoor",  "8.HenShedOutdoorScene", "LoadingScene"};

inline std::string sceneFileOf(const std::string& name) {
    return "scenes/" + name + ".json";
}

// A picture of this size in pixels, 100 to a world unit.
inline std::string flatPicture(int width, int height) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#8a5\"/></svg>";
}

class FlowContent {
public:
    // Without the loading scene in the catalogue, every request for it is one error line.
    explicit FlowContent(bool withLoadingScene = true) {
        Json project = readJsonFile(contentFolder() / "project.json", "project.json");
        Json scenes = Json::array();
        for (const std::string& name : stageScenes) {
            if (name == "LoadingScene" && !withLoadingScene)
                continue;
            scenes.push_back({{"name", name}, {"file", sceneFileOf(name)}});
            writeScene(name, {{"objects", {{{"name", name + " Marker"}}}}});
        }
        project["scenes"] = scenes;
        project["firstScene"] = "1.MainScene";
        folder.write("project.json", project.dump(2));
        folder.write("art/door.svg", flatPicture(200, 300));
        folder.write("art/background.svg", flatPicture(1920, 1080));
        folder.write("animations/curtain-open.json", R"({"name": "curtain-open", "length": 1.0})");
        folder.write("animations/curtain-close.json", R"({"name": "curtain-close", "length": 1.0})");
        std::filesystem::create_directory_symlink(contentFolder() / "sounds", folder.path() / "sounds");
    }

    void writeScene(const std::string& name, const Json& scene) const {
        folder.write(sceneFileOf(name), scene.dump(2));
    }
    const std::filesystem::path& path() const { return folder.path(); }

    TemporaryFolder folder;
};

// The camera (100 pixels to a world unit, the screen's centre at the origin), the touch
// dispatcher on a full-screen background, and the sound manager with its click.
inline Json touchRig() {
    return Json::array(
        {{{"id", "camera"},
          {"name", "Main Camera"},
          {"tag", "MainCamera"},
          {"transform", {{"position", {0, 0, -10}}}},
          {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}}}}},
         {{"id", "background"},
          {"name", "Background"},
          {"components",
           {{{"type", "SpriteRenderer"}, {"sprite", "art/background.svg"}, {"sortingOrder", -100}}}}},
         {{"name", "Touch Dispatcher"},
          {"components", {{{"type", "MainScript"}, {"bgTransform", "#background"}}}}},
         flow_stage::soundPlayer()});
}

// A scene saver with nothing to keep; its line counts the saves.
inline const char* const stateSavingLine = "State is Saving,...";
inline Json saverObject() {
    return {{"name", "Saver"}, {"components", {{{"type", "StateSaverAndLoader"}}}}};
}

// The transition curtain, with its two states.
inline Json curtain() {
    return {{"name", "Curtain"},
            {"components",
             {{{"type", "Animator"},
               {"clips", {"animations/curtain-open.json", "animations/curtain-close.json"}}},
              {{"type", "SplashController"},
               {"openingAnimation", "animations/curtain-open.json"},
               {"closingAnimation", "animations/curtain-close.json"}}}}};
}

inline Json fader(double speed = 0.8) {
    return {{"id", "fader"},
            {"name", "Fader"},
            {"components", {{{"type", "ScreenFader"}, {"FadingSpeed", speed}}}}};
}

class SceneFlowTest : public ::testing::Test {
protected:
    void step(int frames = 1) { world.step(frames); }
    // Writes the scene, opens it and runs its first frame.
    void enterScene(const std::string& name, const Json& scene) {
        content.writeScene(name, scene);
        engine().openScene(name);
        step();
    }
    Engine& engine() { return world.engine(); }
    std::string sceneName() { return world.scene().name(); }
    std::size_t logged(const std::string& text) { return world.log().count(text); }

    platform::RecordingServices& recorder = platform::useRecordingServices();
    FlowContent content;
    TestWorld world{content.path()};
};

} // namespace catalogue_stage
