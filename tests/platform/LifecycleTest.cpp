/*
 * Runs one component through its whole life in a stepped world and compares the journal it leaves
 * with the expected order of steps.
 */
#include "TestWorld.h"

#include "platform/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// Writes every lifecycle step it receives into a shared journal.
class Journal final : public Component {
public:
    static std::vector<std::string> entries;
    std::string label = "?";

protected:
    void awake() override { entries.push_back(label + ".awake"); }
    void onEnable() override { entries.push_back(label + ".onEnable"); }
    void start() override { entries.push_back(label + ".start"); }
    void update() override { entries.push_back(label + ".update"); }
    void onDisable() override { entries.push_back(label + ".onDisable"); }
    void onDestroy() override { entries.push_back(label + ".onDestroy"); }
};
std::vector<std::string> Journal::entries;

class LifecycleTest : public ::testing::Test {
protected:
    // The journal is static, so entries of an earlier test would still be in it without this.
    void SetUp() override { Journal::entries.clear(); }
    TestWorld world;
};

TEST_F(LifecycleTest, StepsRunInOrderOnceEach) {
    GameObject& object = world.create("A");
    // Awake and onEnable run inside addComponent, before the label is assigned, so they are logged
    // under "?".
    object.addComponent<Journal>().label = "a";
    world.step(2);
    // Destruction waits for the frame: the next step still gives a third update before onDisable
    // and onDestroy.
    world.engine().destroy(object);
    world.step();
    EXPECT_THAT(Journal::entries, ::testing::ElementsAre("?.awake", "?.onEnable", "a.start", "a.update", "a.update",
                                                         "a.update", "a.onDisable", "a.onDestroy"));
}

} // namespace
