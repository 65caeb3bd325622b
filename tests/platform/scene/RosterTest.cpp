// The engine's roster finds the same components as a search of every scene, without the walk:
// through switching on and off, disabling, destroying and a change of scene.

#include "TestWorld.h"

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::UnorderedElementsAreArray;

// Enrols itself when it wakes and never withdraws, so dropping out of the results is left to the
// roster.
class Enrolled final : public Component {
protected:
    void awake() override { engine().roster().enrol(*this); }
};

struct RosterCase {
    // Becomes part of the test's name, so it has to be unique and made of characters that
    // GoogleTest accepts there, without spaces.
    std::string name;
    // Makes the objects; each returns what both searches must find, in any order.
    std::function<std::vector<Enrolled*>(TestWorld&)> arrange;
};

Enrolled& enrolledOn(TestWorld& world, const std::string& name, Transform* parent = nullptr) {
    return world.create(name, parent).addComponent<Enrolled>();
}

const RosterCase rosterCases[] = {
    {"SwitchedOnObjects",
     [](TestWorld& world) {
         Enrolled& parent = enrolledOn(world, "Parent");
         return std::vector<Enrolled*>{&parent, &enrolledOn(world, "Child", &parent.transform())};
     }},
    {"SwitchedOffAfterWaking",
     [](TestWorld& world) {
         Enrolled& kept = enrolledOn(world, "Kept");
         GameObject& parent = world.create("Parent");
         enrolledOn(world, "Child", &parent.transform());
         // "Off" is switched off itself, while "Child" goes off only through its parent below;
         // neither may be found.
         enrolledOn(world, "Off").gameObject().setActive(false);
         parent.setActive(false);
         return std::vector<Enrolled*>{&kept};
     }},
    {"SwitchedOnLater",
     [](TestWorld& world) {
         GameObject& later = world.create("Later");
         // Switched off before the component is added, so the component first becomes active with
         // the later setActive(true). It must be found without a step.
         later.setActive(false);
         Enrolled& enrolled = later.addComponent<Enrolled>();
         later.setActive(true);
         return std::vector<Enrolled*>{&enrolled};
     }},
    {"DisabledComponentsStillCount",
     [](TestWorld& world) {
         Enrolled& disabled = enrolledOn(world, "Disabled");
         // This disables the component and leaves its object active, unlike setActive(false) on
         // the object, so it is still expected.
         disabled.setEnabled(false);
         return std::vector<Enrolled*>{&disabled};
     }},
    {"DestroyedOnesDropOut",
     [](TestWorld& world) {
         Enrolled& kept = enrolledOn(world, "Kept");
         // One goes with its whole object and the other as a component alone. The step carries out
         // both before "New" is created.
         world.engine().destroy(enrolledOn(world, "Gone").gameObject());
         world.engine().destroy(enrolledOn(world, "Component Gone"));
         world.step();
         // A new object may take a destroyed one's slot: it is found once, as itself.
         return std::vector<Enrolled*>{&kept, &enrolledOn(world, "New")};
     }},
    {"KeptAcrossAChangeOfScene",
     [](TestWorld& world) {
         Enrolled& kept = enrolledOn(world, "Kept");
         // Only "Kept" is marked to survive the load; "Left Behind" goes with the old scene and is
         // missing from the expected list.
         world.engine().dontDestroyOnLoad(kept.gameObject());
         enrolledOn(world, "Left Behind");
         world.openSceneText(R"({"objects": []})", "next.json");
         world.step();
         return std::vector<Enrolled*>{&kept, &enrolledOn(world, "In The New Scene")};
     }},
};

class RosterTest : public ::testing::TestWithParam<RosterCase> {};

TEST_P(RosterTest, FindsWhatTheSearchOfEveryScenesFinds) {
    // Each case gets its own world, with Enrolled registered, so nothing enrolled by another case
    // can show up.
    TestWorld world([](ComponentRegistry& registry) { registry.add<Enrolled>("Enrolled"); });
    const std::vector<Enrolled*> expected = GetParam().arrange(world);
    // Both searches are held against the same expected list, so a failure shows which of the two
    // strayed.
    EXPECT_THAT(world.engine().findObjectsOfType<Enrolled>(), UnorderedElementsAreArray(expected));
    EXPECT_THAT(world.engine().roster().active<Enrolled>(), UnorderedElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Situations, RosterTest, ::testing::ValuesIn(rosterCases),
                         [](const auto& each) { return each.param.name; });

// Enrolled is neither registered nor added in this world, and the roster must answer with an empty
// result.
TEST(RosterKinds, AKindThatNeverEnrolledFindsNothing) {
    TestWorld world;
    EXPECT_TRUE(world.engine().roster().active<Enrolled>().empty());
}

} // namespace
