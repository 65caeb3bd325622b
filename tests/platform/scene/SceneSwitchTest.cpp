/*
 * Covers what happens to objects and their callbacks when one scene replaces another. A scene
 * change asked for through loadScene waits until the end of a step, so the old scene still gets
 * its updates in that step before it is torn down and the next scene wakes. The fixture opens
 * Meadow from a temporary content folder and runs one frame. The residents then write their
 * callbacks into one static journal, and the tests compare that journal with the engine's state
 * before and after further steps. Unknown names, a scene file that cannot be built and objects
 * kept across switches are covered as well.
 */
#include "TestWorld.h"

#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace testing_support;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Writes its lifecycle steps into a shared journal.
class Resident final : public Component {
public:
    // Static, so it outlives a single test and mixes the entries of all residents in call order;
    // the fixture has to empty it before a test relies on it.
    static std::vector<std::string> entries;
    // Prefix of the entries, filled from the "label" key of the scene file through the
    // registration in the fixture.
    std::string label = "?";

protected:
    void awake() override { entries.push_back(label + ".awake"); }
    void onEnable() override { entries.push_back(label + ".onEnable"); }
    void start() override { entries.push_back(label + ".start"); }
    void update() override { entries.push_back(label + ".update"); }
    void onDisable() override { entries.push_back(label + ".onDisable"); }
    void onDestroy() override { entries.push_back(label + ".onDestroy"); }
};
std::vector<std::string> Resident::entries;

// Asks for a scene change in its first update.
class Switcher final : public Component {
public:
    explicit Switcher(std::string scene) : target(std::move(scene)) {}
    std::string target;

protected:
    void update() override {
        // The exchange empties target as it hands the name over, so the updates of later frames
        // find nothing to ask for and the request is made once.
        if (!target.empty())
            engine().loadScene(std::exchange(target, {}));
    }
};

// The journal lists cow, bell, gate: a parent comes before its child and the child before the next
// root. The expected update order in the tests depends on this layout.
constexpr const char* meadow = R"({"objects": [
    {"name": "Cow", "components": [{"type": "Resident", "label": "cow"}],
     "children": [{"name": "Bell", "components": [{"type": "Resident", "label": "bell"}]}]},
    {"name": "Gate", "components": [{"type": "Resident", "label": "gate"}]}]})";
constexpr const char* barnSceneFile =
    R"({"objects": [{"name": "Horse", "components": [{"type": "Resident", "label": "horse"}]}]})";

// A content folder whose catalogue holds Meadow, Barn and a Broken scene.
const std::filesystem::path& preparedCatalogue(const TemporaryFolder& content) {
    // Starts from the project's real settings and replaces just the scene list and the first
    // scene.
    Json project = readJsonFile(contentFolder() / "project.json", "project.json");
    project["scenes"] = Json::array({{{"name", "Meadow"}, {"file", "scenes/meadow.json"}},
                                     {{"name", "Barn"}, {"file", "scenes/barn.json"}},
                                     {{"name", "Broken"}, {"file", "scenes/broken.json"}}});
    project["firstScene"] = "Meadow";
    content.write("project.json", project.dump(2));
    content.write("scenes/meadow.json", meadow);
    content.write("scenes/barn.json", barnSceneFile);
    // Valid JSON with a component type the fixture does not register, so the failure comes from
    // building the scene and not from finding or parsing the file.
    content.write("scenes/broken.json",
                  R"({"objects": [{"name": "Loft", "components": [{"type": "Tractor"}]}]})");
    return content.path();
}

class SceneSwitchTest : public ::testing::Test {
protected:
    // The first clear drops what an earlier test left in the static journal. The step lets Meadow
    // get through awake, onEnable and start, and the second clear removes those entries, so a
    // test's next step records plain updates.
    SceneSwitchTest() {
        Resident::entries.clear();
        engine->openScene("Meadow");
        step();
        Resident::entries.clear();
    }

    void step(int frames = 1) { world.step(frames); }
    // Hands over the entries and leaves the journal empty, so the next call returns what was added
    // since.
    std::vector<std::string> takeEntries() { return std::exchange(Resident::entries, {}); }
    // Asks the engine anew on each call, because a switch puts another scene in place.
    Scene& scene() { return engine->activeScene(); }
    // Looks at the roots of the given scene and not at their children; gives nullptr when no root
    // has the name.
    GameObject* root(Scene& in, const std::string& name) {
        for (Transform* t : in.roots())
            if (t->gameObject().name() == name)
                return &t->gameObject();
        return nullptr;
    }

    // Must stay above world, whose initializer writes into this folder; engine and log in turn
    // need world to exist.
    TemporaryFolder content;
    TestWorld world{preparedCatalogue(content), [](ComponentRegistry& registry) {
                        registry.add<Resident>("Resident").field("label", &Resident::label);
                    }};
    Engine* const engine = &world.engine();
    CapturingLogSink& log = world.log();
};

TEST_F(SceneSwitchTest, RequestDuringAFrameSwitchesAtTheEndOfTheNextFrame) {
    scene().createObject("Switcher").addComponent<Switcher>("Barn");
    Ref<GameObject> cow = root(scene(), "Cow");
    // The switcher's update asks for Barn while this frame is running, so the request stays
    // pending when the step ends.
    step();
    EXPECT_EQ(scene().name(), "Meadow");
    EXPECT_TRUE(engine->isSceneLoadPending());
    EXPECT_TRUE(cow);
    EXPECT_THAT(takeEntries(), ElementsAre("cow.update", "bell.update", "gate.update"));

    step();
    EXPECT_EQ(scene().name(), "Barn");
    EXPECT_FALSE(engine->isSceneLoadPending());
    EXPECT_FALSE(cow);
    const std::vector<std::string> entries = takeEntries();
    // Guards the iterator arithmetic below, which needs at least three entries.
    ASSERT_GE(entries.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(entries.begin(), entries.begin() + 3),
                ElementsAre("cow.update", "bell.update", "gate.update"));
    // The entries between these two ends belong to the old scene's teardown, whose order another
    // test checks.
    EXPECT_THAT(std::vector<std::string>(entries.end() - 2, entries.end()),
                ElementsAre("horse.awake", "horse.onEnable"));

    // The new scene woke inside the switching step, but its start waits for its own first frame.
    step();
    EXPECT_THAT(takeEntries(), ElementsAre("horse.start", "horse.update"));
}

TEST_F(SceneSwitchTest, RequestBetweenFramesSwitchesAtTheEndOfTheNextStep) {
    engine->loadScene("Barn");
    EXPECT_EQ(scene().name(), "Meadow");
    EXPECT_THAT(Resident::entries, IsEmpty());
    // One step is enough here, while a request made inside a frame needs a second one.
    step();
    EXPECT_EQ(scene().name(), "Barn");
    ASSERT_EQ(scene().roots().size(), 1u);
    EXPECT_EQ(scene().roots()[0]->gameObject().name(), "Horse");
}

TEST_F(SceneSwitchTest, OldSceneObjectsAreDestroyedWithTheirCallbacksBeforeTheNewSceneWakes) {
    Ref<GameObject> bell = root(scene(), "Cow")->transform().child(0).gameObject();
    Ref<Resident> gate = root(scene(), "Gate")->getComponent<Resident>();
    const std::size_t live = Object::liveCount();
    engine->loadScene("Barn");
    step();

    EXPECT_FALSE(bell);
    EXPECT_FALSE(gate);
    // Three objects with a transform and a resident each went; one came.
    EXPECT_EQ(Object::liveCount(), live - 9 + 3);
    const std::vector<std::string> entries = takeEntries();
    // Gives the position of an entry, so that comparing two results compares their order. A
    // missing entry is recorded as a failure and yields end().
    auto at = [&](const std::string& entry) {
        auto found = std::find(entries.begin(), entries.end(), entry);
        EXPECT_NE(found, entries.end()) << entry;
        return found;
    };
    for (const char* label : {"cow", "bell", "gate"}) {
        EXPECT_LT(at(label + std::string(".onDisable")), at(label + std::string(".onDestroy")));
        EXPECT_LT(at(label + std::string(".onDestroy")), at("horse.awake"));
        // Exactly one onDestroy, also for bell, which goes together with its parent.
        EXPECT_EQ(std::count(entries.begin(), entries.end(), label + std::string(".onDestroy")), 1);
    }
}

TEST_F(SceneSwitchTest, ObjectsMarkedToSurviveKeepTheirChildrenAndCallbacksAcrossSwitches) {
    GameObject& cow = *root(scene(), "Cow");
    GameObject& bell = cow.transform().child(0).gameObject();
    Ref<GameObject> cowRef = cow;
    Ref<Resident> bellResident = bell.getComponent<Resident>();
    // Marking the child keeps its whole root.
    engine->dontDestroyOnLoad(bell);
    // The marked root leaves the active scene at once, before any switch is asked for.
    ASSERT_EQ(scene().roots().size(), 1u);
    EXPECT_EQ(scene().roots()[0]->gameObject().name(), "Gate");

    engine->loadScene("Barn");
    step();
    // Stops the test here if the cow is gone, since the lines below use the plain references cow
    // and bell.
    ASSERT_TRUE(cowRef);
    ASSERT_TRUE(bellResident);
    EXPECT_EQ(&cow.scene(), &engine->persistentScene());
    EXPECT_EQ(&bell.scene(), &engine->persistentScene());
    EXPECT_EQ(bell.transform().parent(), &cow.transform());
    const std::vector<std::string> entries = takeEntries();
    // Updates are left out of the list because survivors go on receiving them.
    for (const char* survivor : {"cow", "bell"})
        for (const char* callback : {".onDisable", ".onDestroy", ".awake", ".onEnable"})
            EXPECT_THAT(entries, Not(Contains(survivor + std::string(callback))));
    EXPECT_THAT(entries, Contains("gate.onDestroy"));

    engine->loadScene("Meadow");
    // The first step carries out the switch, the second runs a frame with the fresh meadow beside
    // the survivors.
    step(2);
    EXPECT_TRUE(cowRef);
    EXPECT_TRUE(bellResident);
    EXPECT_EQ(scene().name(), "Meadow");
    EXPECT_EQ(engine->persistentScene().roots().size(), 1u);
    // The fresh meadow has its own cow next to the one that survived.
    EXPECT_NE(root(scene(), "Cow"), nullptr);
    EXPECT_NE(root(scene(), "Cow"), &cow);
}

TEST_F(SceneSwitchTest, ObjectMovedUnderASurvivorSurvivesWithIt) {
    GameObject& cow = *root(scene(), "Cow");
    engine->dontDestroyOnLoad(cow);
    GameObject& calf = scene().createObject("Calf");
    Ref<GameObject> calfRef = calf;
    // The calf is not marked itself; being put under the cow takes it into the persistent scene.
    calf.transform().setParent(&cow.transform());

    engine->loadScene("Barn");
    step();
    ASSERT_TRUE(calfRef);
    EXPECT_EQ(&calf.scene(), &engine->persistentScene());
    EXPECT_EQ(calf.transform().parent(), &cow.transform());
}

TEST_F(SceneSwitchTest, UnknownSceneNameIsReportedAndNothingChanges) {
    // Comparing addresses later tells the untouched scene from a reloaded one of the same name.
    Scene* before = &scene();
    const std::size_t live = Object::liveCount();
    engine->loadScene("Moon");
    // The name is refused in the call itself, so there is nothing left for a later step to do.
    EXPECT_FALSE(engine->isSceneLoadPending());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_THAT(log.lines[0].text, HasSubstr("\"Moon\""));

    step(3);
    EXPECT_EQ(&scene(), before);
    EXPECT_EQ(scene().name(), "Meadow");
    EXPECT_EQ(Object::liveCount(), live);
    const std::vector<std::string> entries = takeEntries();
    // Three residents updated in three frames make nine entries, which leaves no room for any
    // other callback.
    EXPECT_EQ(entries.size(), 9u);
    EXPECT_THAT(entries, Not(Contains("cow.onDestroy")));
}

TEST_F(SceneSwitchTest, UnknownSceneNameLeavesAnEarlierRequestStanding) {
    engine->loadScene("Barn");
    engine->loadScene("Moon");
    EXPECT_TRUE(engine->isSceneLoadPending());
    step();
    EXPECT_EQ(scene().name(), "Barn");
}

TEST_F(SceneSwitchTest, BrokenSceneFileIsReportedAndTheOldSceneStays) {
    Scene* before = &scene();
    Ref<GameObject> cow = root(scene(), "Cow");
    // The catalogue knows this name, so unlike "Moon" it gets past the lookup; what fails is the
    // content of its file.
    engine->loadScene("Broken");
    step();
    EXPECT_FALSE(engine->isSceneLoadPending());
    EXPECT_EQ(&scene(), before);
    EXPECT_TRUE(cow);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_THAT(log.lines[0].text, HasSubstr("broken.json"));
    EXPECT_THAT(log.lines[0].text, HasSubstr("Tractor"));
    // No onDisable among the entries: the old scene was not taken down before the new one turned
    // out to be unusable.
    EXPECT_THAT(takeEntries(), ElementsAre("cow.update", "bell.update", "gate.update"));
}

} // namespace
