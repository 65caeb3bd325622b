// The components in a dump: the headless runner writes each object's components with every
// registered field as a scene file writes it.

#include "ComponentDump.h"
#include "FarmplayRun.h"
#include "SceneDump.h"
#include "TestWorld.h"

#include "platform/animation/Animator.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using namespace apps_testing;
using farmplay::dumpComponents;
using farmplay::dumpScene;

// Checks the JSON written for components by comparing whole arrays, so an extra, missing or
// reordered component fails as a wrong value does. This test goes through the headless runner with
// a scene fixture; the others build a world themselves and call dumpComponents or dumpScene
// directly, with their own component type registered and objects made or linked after loading.
// References come out as # and an id where the scene gives the target one, and as a path where it
// has none.
TEST(ComponentDumpTest, TheRunnersDumpListsEachComponentWithEveryFieldAsTheSceneFileWritesIt) {
    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
    // 0.2 s is past the end of the Sparks burst: 50 a second for 0.1 s gives the 5 particles
    // expected, and their lifetime of 5 s keeps them alive at the dump.
    const RunResult run =
        runFarmplay(folder, {"--headless", "--scene", (fixtures / "components-scene.json").string(), "--seconds",
                             "0.2", "--dump", dump.string(), "--data-dir", (folder.path() / "data").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json scene = Json::parse(contentsOf(dump));

    // Numbers are compared by value, so 1 matches 1.0, but a float 5.4 widened to double is about
    // 5.4000001 and would not match.
    EXPECT_EQ(objectAt(scene, "Main Camera").at("components"), Json::parse(R"([
        {"type": "Camera", "enabled": true, "fields": {"orthographicSize": 5.4, "backgroundColor": "#336699ff"}}])"));
    EXPECT_EQ(objectAt(scene, "Background").at("components"), Json::parse(R"([
        {"type": "SpriteRenderer", "enabled": true,
         "fields": {"sprite": "art/example/farm-panorama.svg", "color": "#ffffffff", "sortingLayer": "Default",
                    "sortingOrder": 3, "drawMode": "simple", "size": [1, 1]}}])"));
    EXPECT_EQ(objectAt(scene, "Touch Dispatcher").at("components"), Json::parse(R"([
        {"type": "MainScript", "enabled": true, "fields": {"bgTransform": "#bg"}}])"));
    // The sprite is an object here because it has its own scale and border, while Background's is
    // a bare path. The disabled collider is still listed with its fields, and the animator's state
    // stands beside its fields, not among them.
    EXPECT_EQ(objectAt(scene, "Juicer").at("components"), Json::parse(R"([
        {"type": "SpriteRenderer", "enabled": true,
         "fields": {"sprite": {"art": "art/sandbox/juicer.svg", "pixelsPerUnit": 50, "border": [10, 10, 10, 10]},
                    "color": "#ffffffff", "sortingLayer": "Character_Layer", "sortingOrder": 0,
                    "drawMode": "sliced", "size": [2, 3]}},
        {"type": "CircleCollider2D", "enabled": false, "fields": {"offset": [0, 0], "isTrigger": true, "radius": 0.75}},
        {"type": "Animator", "enabled": true, "state": "juicer-idle",
         "fields": {"clips": ["animations/juicer-idle.json", "animations/juicer-spin.json"]}},
        {"type": "AudioSource", "enabled": true,
         "fields": {"clip": "sounds/machine-hum.wav", "loop": true, "volume": 1, "playOnStart": false}}])"));
    EXPECT_EQ(objectAt(scene, "Canvas").at("components"), Json::parse(R"([
        {"type": "Canvas", "enabled": true, "fields": {"referenceResolution": [1920, 1080]}}])"));
    EXPECT_EQ(objectAt(scene, "Canvas/Next Button").at("components"), Json::parse(R"([
        {"type": "UiRect", "enabled": true,
         "fields": {"anchor": [1, 0], "pivot": [1, 0], "position": [-40, 40], "size": [200, 120]}},
        {"type": "UiImage", "enabled": true,
         "fields": {"sprite": null, "color": "#ffcc00ff", "fillAmount": 0.5, "raycastTarget": true}},
        {"type": "UiButton", "enabled": true, "fields": {"interactable": false, "onClickCalls": []}},
        {"type": "UiText", "enabled": true,
         "fields": {"text": "Next", "fontSize": 40, "color": "#000000ff", "alignment": "right",
                    "raycastTarget": false}}])"));
    // A one-shot burst, over by the time of the dump, whose particles still live.
    EXPECT_EQ(objectAt(scene, "Sparks").at("components"), Json::parse(R"([
        {"type": "ParticleSystem", "enabled": true, "emitting": false, "particles": 5,
         "fields": {"duration": 0.1, "loop": false, "playOnAwake": true, "rateOverTime": 50, "startLifetime": 5,
                    "startSpeed": 1, "spreadDegrees": 30, "gravity": 0, "startSize": 0.2, "endSize": 0.2,
                    "startColor": "#ffcc00ff", "endColor": "#ffcc0000", "sprite": null, "sortingLayer": "Default",
                    "sortingOrder": 4}}])"));
}

// A behaviour no scene file names: the dump knows only its C++ name and whether it is on.
class Sparkle final : public Component {};

// Points at whatever the test gives it; scene files know it.
class Pointer final : public Component {
public:
    Ref<GameObject> at;
};

TEST(ComponentDumpTest, UnregisteredComponentsRunTimeObjectsAndAnimatorStates) {
    TestWorld world(
        [](ComponentRegistry& registry) { registry.add<Pointer>("Pointer").field("at", &Pointer::at); });
    world.openSceneText(R"({"objects": [
        {"id": "shelf", "name": "Shelf", "components": [
          {"type": "Animator", "clips": ["animations/juicer-idle.json", "animations/juicer-spin.json"]}]},
        {"name": "Finger", "components": [{"type": "Pointer", "at": "#shelf"}]}]})");
    GameObject& shelf = *world.find("Shelf");
    GameObject& finger = *world.find("Finger");
    Sparkle& sparkle = finger.addComponent<Sparkle>();
    sparkle.setEnabled(false);
    // The inner call runs first: Rack is made under Shelf, then Point 1 under Rack. Neither has an
    // id, so the pointer, loaded with #shelf, now has a target that is written by its path.
    finger.getComponent<Pointer>()->at =
        &world.create("Point 1", &world.create("Rack", &shelf.transform()).transform());
    shelf.getComponent<Animator>()->play("juicer-spin");
    world.step();

    // Sparkle comes second because it was added after loading, and it has no fields entry at all,
    // not an empty one.
    EXPECT_EQ(dumpComponents(finger), Json::parse(R"([
        {"type": "Pointer", "enabled": true, "fields": {"at": {"path": "Shelf/Rack/Point 1"}}},
        {"type": "(anonymous namespace)::Sparkle", "enabled": false}])"));
    EXPECT_EQ(dumpComponents(shelf).at(0).at("state"), "juicer-spin");
    // An object without components gives an empty array, not null.
    EXPECT_EQ(dumpComponents(*world.find("Shelf/Rack")), Json::array());
}

TEST(ComponentDumpTest, ASceneAsDeepAsAllowedIsDumpedWithItsPathsAndReferences) {
    TestWorld world(
        [](ComponentRegistry& registry) { registry.add<Pointer>("Pointer").field("at", &Pointer::at); });
    std::string json;
    // Each level but the last opens an object and its children array. Level 200 closes itself, and
    // the next loop adds the 199 closings still owed.
    for (int level = 1; level <= 200; ++level)
        json += R"({"name": "Level )" + std::to_string(level) + "\"" +
                (level == 1 ? R"(, "components": [{"type": "Pointer"}])" : "") +
                (level == 200 ? "}" : R"(, "children": [)");
    for (int level = 1; level < 200; ++level)
        json += "]}";
    world.openSceneText(R"({"objects": [)" + json + "]}");
    GameObject* deepest = world.find("Level 1");
    std::string path = "Level 1";
    for (int level = 2; level <= 200; ++level) {
        deepest = &deepest->transform().child(0).gameObject();
        path += "/Level " + std::to_string(level);
    }
    // The levels have no ids, so this reference has to be written as the full path, 200 names
    // joined by 199 slashes.
    world.find("Level 1")->getComponent<Pointer>()->at = deepest;

    const Json dump = dumpScene(world.engine());
    // The dump is one flat list with parents before their children, so Level 1 is at the front and
    // the deepest object at the back.
    ASSERT_EQ(dump.at("objects").size(), 200u);
    EXPECT_EQ(dump.at("objects").back().at("path"), path);
    EXPECT_EQ(dump.at("objects").front().at("components").at(0).at("fields").at("at"),
              Json({{"path", path}}));
}

} // namespace
