// Orders that hold while many things go at once: renderers, cameras and UI widgets keep the
// order of what stays; an unload disables and destroys root by root; destroys asked for in
// onDestroy happen in the same frame; timed destroys due together go in the order asked.

#include "CaseName.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes its last steps in a shared journal, and how many roots its scene has left when it is
// destroyed; in onDestroy, destroys what it was given.
class Witness final : public Component {
public:
    // Static, so the witnesses share one journal and it can still be read after the world that
    // held them has been destroyed.
    static std::vector<std::string> entries;
    static std::vector<std::size_t> rootsLeft;
    std::string label = "?";
    // Held as Ref, not as raw pointers, because a target may already be gone by the time onDestroy
    // runs; get() then gives null and the target is skipped.
    std::vector<Ref<Object>> destroyInOnDestroy;

    explicit Witness(std::string name) : label(std::move(name)) {}

protected:
    void onDisable() override { entries.push_back(label + ".onDisable"); }
    void onDestroy() override {
        entries.push_back(label + ".onDestroy");
        // Counted before the targets below are asked to be destroyed, so those requests cannot
        // affect the number.
        rootsLeft.push_back(gameObject().scene().roots().size());
        for (const Ref<Object>& target : destroyInOnDestroy)
            if (Object* alive = target.get())
                engine().destroy(*alive);
    }
};
std::vector<std::string> Witness::entries;
std::vector<std::size_t> Witness::rootsLeft;

class RemovalOrderTest : public ::testing::Test {
protected:
    // The journal outlives each test, and destroying a fixture's world can still write to it, so
    // it is emptied before the test body starts.
    RemovalOrderTest() {
        Witness::entries.clear();
        Witness::rootsLeft.clear();
    }

    // The witness gets the object's own name as its label, so a journal entry such as
    // "R0.onDisable" says which object it came from.
    GameObject& make(const std::string& name, Transform* parent = nullptr) {
        GameObject& object = world->create(name, parent);
        object.addComponent<Witness>(name);
        return object;
    }
    Engine& engine() { return world->engine(); }
    // Hands over the entries and leaves the journal empty, so each call returns only what happened
    // since the one before. It does not touch rootsLeft.
    std::vector<std::string> takeEntries() { return std::exchange(Witness::entries, {}); }

    // Held by pointer so that a test can end the world partway through its body and then look at
    // the journal.
    std::unique_ptr<TestWorld> world = std::make_unique<TestWorld>();
};

struct UnloadCase {
    const char* name;
    bool quit; // else a scene switch
};

class UnloadOrderTest : public RemovalOrderTest, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(UnloadOrderTest, DisablesThenDestroysEachRootsSubtreeInRootOrder) {
    // The inner make() runs first, as an argument of the outer one, so "R0" exists before
    // "R0/child" is created under it.
    for (const char* name : {"R0", "R1", "R2"})
        make(std::string(name) + "/child", &make(name).transform());
    world->step();
    takeEntries();
    // takeEntries() has emptied only the entries, so the root counts are cleared separately; both
    // then hold nothing but the unload.
    Witness::rootsLeft.clear();

    // After the reset, world is null, so the checks below use only the static journal.
    if (GetParam().quit)
        world.reset();
    else
        world->openSceneText(R"({"objects": []})");
    // Within a root, the whole subtree is disabled before any of it is destroyed, parent before
    // child in both passes. The next root starts only after that.
    EXPECT_THAT(takeEntries(),
                ElementsAre("R0.onDisable", "R0/child.onDisable", "R0.onDestroy", "R0/child.onDestroy",
                            "R1.onDisable", "R1/child.onDisable", "R1.onDestroy", "R1/child.onDestroy",
                            "R2.onDisable", "R2/child.onDisable", "R2.onDestroy", "R2/child.onDestroy"));
    // Each root is gone from the scene before the next one's callbacks run.
    EXPECT_THAT(Witness::rootsLeft, ElementsAre(3u, 3u, 2u, 2u, 1u, 1u));
}

INSTANTIATE_TEST_SUITE_P(Unloads, UnloadOrderTest,
                         ::testing::Values(UnloadCase{"SceneSwitch", false}, UnloadCase{"Quit", true}),
                         RowName());

TEST_F(RemovalOrderTest, DestroysAskedForInOnDestroyHappenInTheSameFrame) {
    GameObject& first = make("first");
    GameObject& neighbour = make("neighbour");
    GameObject& other = make("other");
    // Its own object's other witness is going anyway: asked for again, it still goes once.
    auto& second = first.addComponent<Witness>("second");
    // A Ref, so that it can be tested safely after the witness has been destroyed.
    Ref<Witness> neighboursWitness = neighbour.getComponent<Witness>();
    // Three kinds of target: a single component on an object that stays, a whole object, and a
    // component of the object that is already being destroyed.
    first.getComponent<Witness>()->destroyInOnDestroy = {Ref<Object>(neighboursWitness.get()),
                                                         Ref<Object>(&other), Ref<Object>(&second)};
    world->step();
    takeEntries();

    engine().destroy(first);
    world->step();
    // The requests are made during first.onDestroy, yet "second" finishes with its own object
    // before the neighbour's witness and then "other" follow, in the order they were listed. One
    // step covers all of it.
    EXPECT_THAT(takeEntries(), ElementsAre("first.onDisable", "second.onDisable", "first.onDestroy",
                                           "second.onDestroy", "neighbour.onDisable", "neighbour.onDestroy",
                                           "other.onDisable", "other.onDestroy"));
    EXPECT_FALSE(neighboursWitness);
    // Only the neighbour's component was destroyed, so its object remains as the one root.
    EXPECT_THAT(world->scene().roots(), ElementsAre(&neighbour.transform()));
    EXPECT_EQ(neighbour.getComponent<Witness>(), nullptr);
    EXPECT_THAT(world->log().lines, IsEmpty());
}

TEST_F(RemovalOrderTest, TimedDestroysDueTogetherGoInTheOrderAskedAndTheRestWait) {
    GameObject& a = make("a");
    GameObject& b = make("b");
    GameObject& c = make("c");
    world->step();
    takeEntries();
    // 'c' is asked for before 'a' with the same delay, although 'a' was made first, so the
    // expected c, a can only come from the order of asking.
    engine().destroy(c, 0.1f);
    engine().destroy(b, 1.0f);
    engine().destroy(a, 0.1f);

    world->run(0.2f);
    EXPECT_THAT(takeEntries(), ElementsAre("c.onDisable", "c.onDestroy", "a.onDisable", "a.onDestroy"));
    EXPECT_THAT(world->scene().roots(), ElementsAre(&b.transform()));
    // The first run passed the 0.1 delays but not the 1.0 one; this run brings the total to about
    // 1.2, so 'b' is due.
    world->run(1.0f);
    EXPECT_THAT(takeEntries(), ElementsAre("b.onDisable", "b.onDestroy"));
}

TEST_F(RemovalOrderTest, RenderersKeepTheirOrderAndTheDrawListItsOwn) {
    GameObject& camera = world->create("Main Camera");
    camera.transform().setLocalPosition({0, 0, -10});
    camera.addComponent<Camera>().orthographicSize = 5.4f;
    const auto apple = world->assets().sprite({"art/items/apple.svg"});
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < 6; ++i) {
        auto& renderer = world->create("Sprite " + std::to_string(i)).addComponent<SpriteRenderer>();
        renderer.sprite = apple;
        // Red holds the index in tenths, so a drawn colour can be traced back to its sprite: 0.4
        // is sprite 4.
        renderer.color = {float(i) / 10.0f, 0.0f, 0.0f, 1.0f};
        renderers.push_back(&renderer);
    }
    // Three ways to leave the list: sprite 1 loses its component, sprite 3 its whole object, and
    // sprite 4 is only disabled and can come back.
    engine().destroy(*renderers[1]);
    engine().destroy(renderers[3]->gameObject());
    renderers[4]->setEnabled(false);
    world->step();
    EXPECT_THAT(engine().renderers(), ElementsAre(renderers[0], renderers[2], renderers[5]));

    // Switched on again it is listed last, yet among equals it is drawn in the order made.
    renderers[4]->setEnabled(true);
    EXPECT_THAT(engine().renderers(), ElementsAre(renderers[0], renderers[2], renderers[5], renderers[4]));
    DrawList list;
    buildDrawList(engine(), list);
    std::vector<float> drawn;
    for (const DrawCommand& command : list.commands)
        drawn.push_back(list.vertices[command.firstVertex].color.r);
    // These are sprites 0, 2, 4 and 5: sprite 4 is drawn before 5, although the renderer list now
    // has it after 5.
    EXPECT_THAT(drawn, ElementsAre(0.0f, 0.2f, 0.4f, 0.5f));
}

TEST_F(RemovalOrderTest, TheFirstCameraLeftIsMainOnceEarlierOnesGo) {
    std::vector<Camera*> cameras;
    for (const char* name : {"One", "Two", "Three", "Four"})
        cameras.push_back(&world->create(name).addComponent<Camera>());
    // Camera "One" loses only its component and "Two" its whole object; after the step neither may
    // be chosen.
    engine().destroy(*cameras[0]);
    engine().destroy(cameras[1]->gameObject());
    world->step();
    EXPECT_EQ(engine().mainCamera(), cameras[2]);
    cameras[2]->setEnabled(false);
    // Disabling is expected to take effect at once, with no step before this check.
    EXPECT_EQ(engine().mainCamera(), cameras[3]);
}

TEST_F(RemovalOrderTest, UiWidgetsKeepTheirOrderWhenSomeGo) {
    std::vector<Component*> widgets;
    for (int i = 0; i < 4; ++i) {
        GameObject& object = world->create("Widget " + std::to_string(i));
        // Odd indices are texts and even ones images. The cast gives both branches of the
        // conditional a common pointer type.
        widgets.push_back(i % 2 ? static_cast<Component*>(&object.addComponent<UiText>())
                                : &object.addComponent<UiImage>());
    }
    engine().destroy(*widgets[0]);
    engine().destroy(widgets[2]->gameObject());
    world->step();
    // Both removed widgets are images, one destroyed as a component and one with its object, so
    // the texts 1 and 3 remain in creation order.
    EXPECT_THAT(engine().uiSystem().widgets(), ElementsAre(widgets[1], widgets[3]));
}

} // namespace
