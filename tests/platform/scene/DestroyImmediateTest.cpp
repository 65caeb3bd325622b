// Destroying at once: the object and its subtree get their last steps inside the call, are gone
// when it returns, and take no further part in the frame; a destroy asked for earlier is void.

#include "TestWorld.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;

// Shared by all the components, so that the order of steps across different objects can be
// compared in one list.
std::vector<std::string> journal;

// Notes its steps.
class Mortal final : public Component {
public:
    explicit Mortal(std::string name) : label(std::move(name)) {}
    std::string label;

protected:
    void update() override { journal.push_back(label + ".update"); }
    void onDisable() override { journal.push_back(label + ".onDisable"); }
    void onDestroy() override { journal.push_back(label + ".onDestroy"); }
};

// In its first update destroys its target at once, and notes whether it was gone on return.
class Executioner final : public Component {
public:
    // Reads as empty once the object is gone, so update does nothing in later frames.
    Ref<GameObject> target;

protected:
    void update() override {
        if (GameObject* doomed = target.get()) {
            engine().destroyImmediate(*doomed);
            // Asks the reference, not the plain pointer, which no longer points at a live object
            // after the call.
            journal.push_back(target ? "still there" : "gone");
        }
    }
};

class DestroyImmediateTest : public ::testing::Test {
protected:
    // The journal outlives each test, so lines from the one before must be dropped.
    DestroyImmediateTest() { journal.clear(); }

    GameObject& mortal(const std::string& name, Transform* parent = nullptr) {
        GameObject& object = world.create(name, parent);
        object.addComponent<Mortal>(name);
        return object;
    }

    TestWorld world;
};

// The executioner is created first and so updates first: barn and loft go before their own update.
// The whole subtree is disabled, parent before child, before any of it gets onDestroy. The yard,
// outside the subtree, still has its update in the same frame.
TEST_F(DestroyImmediateTest, LaterObjectsGoInsideTheCallWithTheirChildrenAndMissTheFrame) {
    Executioner& executioner = world.create("Executioner").addComponent<Executioner>();
    GameObject& barn = mortal("barn");
    mortal("loft", &barn.transform());
    mortal("yard");
    executioner.target = &barn;
    world.step();
    EXPECT_THAT(journal, ElementsAre("barn.onDisable", "loft.onDisable", "barn.onDestroy", "loft.onDestroy",
                                     "gone", "yard.update"));
    EXPECT_EQ(world.find("barn"), nullptr);

    journal.clear();
    world.step();
    EXPECT_THAT(journal, ElementsAre("yard.update"));
}

// Here the barn comes first and gets its update before it is destroyed. Two destroys are pending
// by then, one for this frame and one in half a second; neither may run the last steps again.
TEST_F(DestroyImmediateTest, ADestroyAskedForEarlierIsVoidAndRunsNoStepTwice) {
    GameObject& barn = mortal("barn");
    Executioner& executioner = world.create("Executioner").addComponent<Executioner>();
    executioner.target = &barn;
    world.engine().destroy(barn);
    world.engine().destroy(barn, 0.5f);
    world.step();
    EXPECT_THAT(journal, ElementsAre("barn.update", "barn.onDisable", "barn.onDestroy", "gone"));
    journal.clear();
    // One second goes well past the delay of 0.5, so the second request has come due by the end.
    world.run(1.0f);
    EXPECT_TRUE(journal.empty());
}

// Called from outside a frame: the kept scene's list of roots must be empty on return, with no
// step in between.
TEST_F(DestroyImmediateTest, AKeptObjectLeavesThePersistentScene) {
    GameObject& music = mortal("music");
    world.engine().dontDestroyOnLoad(music);
    ASSERT_EQ(world.engine().persistentScene().roots().size(), 1u);
    world.engine().destroyImmediate(music);
    EXPECT_TRUE(world.engine().persistentScene().roots().empty());
    EXPECT_THAT(journal, ElementsAre("music.onDisable", "music.onDestroy"));
}

} // namespace
