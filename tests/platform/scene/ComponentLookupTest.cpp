// Lookups by type find what a dynamic_cast of every component would: bases, interfaces beside
// Component, the transform, components added and destroyed, and more types than the classes keep
// answers for.

#include "TestWorld.h"

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testing_support;

// A base between Component and the concrete types: a lookup by Drawn can succeed only through
// inheritance. Stem derives straight from Component and serves as the one that must not match.
class Drawn : public Component {};
class Petal final : public Drawn {};
class Leaf final : public Drawn {};
class Stem final : public Component {};
// Not a component: found through the component that is one as well.
class Touchable {
public:
    virtual ~Touchable() = default;
};
// The Touchable part lies beside the Component part inside a Bud, so a lookup must give a pointer
// adjusted to that part, as a real cast does.
class Bud final : public Component, public Touchable {};

// Each N makes a separate type, which gives a test as many component types as it asks for.
template <int N> class Numbered final : public Component {};

// A row is a named check on the two objects. The name becomes part of the test's name, so it must
// be unique and free of spaces.
struct LookupCase {
    std::string name;
    std::function<bool(GameObject& plain, GameObject& drawn)> holds;
};

// `plain` has a Stem; `drawn` has a Stem, a Petal, a Bud and a Leaf, in that order.
const LookupCase lookupCases[] = {
    {"BaseFindsTheFirstDerived",
     [](GameObject& plain, GameObject& drawn) {
         // The last term rules out both lookups giving null, which would compare equal.
         return plain.getComponent<Drawn>() == nullptr &&
                drawn.getComponent<Drawn>() == drawn.getComponent<Petal>() && drawn.getComponent<Petal>();
     }},
    {"BaseFindsEveryDerivedInOrder",
     [](GameObject&, GameObject& drawn) {
         // The Bud added between Petal and Leaf is no Drawn and must be left out without
         // disturbing the order.
         const std::vector<Drawn*> all = drawn.getComponents<Drawn>();
         return all == std::vector<Drawn*>{drawn.getComponent<Petal>(), drawn.getComponent<Leaf>()};
     }},
    {"SiblingClassIsNotFound",
     [](GameObject& plain, GameObject& drawn) {
         // Petal and Leaf share a base, yet neither is the other. The cast to Component gives the
         // two pointers a common type to compare in.
         return plain.getComponent<Petal>() == nullptr && drawn.getComponent<Leaf>() != nullptr &&
                static_cast<Component*>(drawn.getComponent<Leaf>()) != drawn.getComponent<Petal>();
     }},
    {"InterfaceBesideComponent",
     [](GameObject& plain, GameObject& drawn) {
         return plain.getComponent<Touchable>() == nullptr &&
                drawn.getComponent<Touchable>() == static_cast<Touchable*>(drawn.getComponent<Bud>());
     }},
    {"TransformAndComponentIncludeTheTransform",
     [](GameObject& plain, GameObject& drawn) {
         // The transform counts as a component and comes first: with Stem, Petal, Bud and Leaf
         // that makes 5. The search in children includes the object itself.
         return plain.getComponent<Transform>() == &plain.transform() &&
                drawn.getComponent<Component>() == &drawn.transform() &&
                drawn.getComponents<Component>().size() == 5 &&
                drawn.getComponentsInChildren<Transform>(true) == std::vector<Transform*>{&drawn.transform()};
     }},
    {"ConstTypeAsTheType",
     [](GameObject&, GameObject& drawn) {
         return drawn.getComponent<const Drawn>() == drawn.getComponent<Petal>() &&
                drawn.getComponent<const Stem>() == drawn.getComponent<Stem>();
     }},
};

class ComponentLookup : public ::testing::TestWithParam<LookupCase> {};

// Both objects are built anew for each row. No frame is stepped, so components must be found as
// soon as they are added.
TEST_P(ComponentLookup, FindsWhatACastOfEachComponentFinds) {
    TestWorld world;
    GameObject& plain = world.create("Plain");
    plain.addComponent<Stem>();
    GameObject& drawn = world.create("Drawn");
    drawn.addComponent<Stem>();
    drawn.addComponent<Petal>();
    drawn.addComponent<Bud>();
    drawn.addComponent<Leaf>();
    EXPECT_TRUE(GetParam().holds(plain, drawn));
}

INSTANTIATE_TEST_SUITE_P(Types, ComponentLookup, ::testing::ValuesIn(lookupCases),
                         [](const auto& each) { return each.param.name; });

// The lookup that finds nothing must not leave an answer behind that hides the Leaf added next.
TEST(ComponentLookupChanges, AddedAndDestroyedComponentsAreFoundAndGone) {
    TestWorld world;
    GameObject& object = world.create("Flower");
    object.addComponent<Stem>();
    // Asked first while the object has no Drawn, then again once it has two.
    EXPECT_EQ(object.getComponent<Drawn>(), nullptr);
    Leaf& leaf = object.addComponent<Leaf>();
    Petal& petal = object.addComponent<Petal>();
    EXPECT_EQ(object.getComponent<Drawn>(), &leaf);
    // The destroy takes effect only as the frame runs, so the step is needed before the lookup can
    // move on to the Petal.
    world.engine().destroy(leaf);
    world.step();
    EXPECT_EQ(object.getComponent<Drawn>(), &petal);
    EXPECT_EQ(object.getComponents<Drawn>(), std::vector<Drawn*>{&petal});
}

// The first fold adds one component of each type in turn, and the second looks each of them up
// again. The Stem, which was never added, must stay unfound among them all.
template <int... N> bool eachNumberedIsFound(TestWorld& world, std::integer_sequence<int, N...>) {
    GameObject& object = world.create("Numbered");
    (object.addComponent<Numbered<N>>(), ...);
    return ((object.getComponent<Numbered<N>>() != nullptr) && ...) && object.getComponent<Stem>() == nullptr;
}

// Puts 300 types on one object. What was learnt about Numbered<299> there must not carry over to
// another object that lacks it.
TEST(ComponentLookupChanges, MoreTypesThanTheClassesKeepAnswersFor) {
    TestWorld world;
    EXPECT_TRUE(eachNumberedIsFound(world, std::make_integer_sequence<int, 300>()));
    EXPECT_EQ(world.create("Other").getComponent<Numbered<299>>(), nullptr);
}

// Root holds a Leaf, Off a Petal, Deep below Off a Leaf, and On a Stem and a Petal. Switching Off
// off hides Deep as well, which leaves 2 Drawn of 4. The visitor, the list and the single lookup
// must agree on the order, starting with the root's own Leaf.
TEST(ComponentLookupChanges, VisitingMeetsTheListedComponentsInOrder) {
    TestWorld world;
    GameObject& root = world.create("Root");
    root.addComponent<Leaf>();
    GameObject& off = world.create("Off", &root.transform());
    off.addComponent<Petal>();
    world.create("Deep", &off.transform()).addComponent<Leaf>();
    GameObject& on = world.create("On", &root.transform());
    on.addComponent<Stem>();
    on.addComponent<Petal>();
    off.setActive(false);
    for (const bool includeInactive : {false, true}) {
        std::vector<Drawn*> visited;
        root.forEachInChildren<Drawn>(includeInactive,
                                      [&visited](Drawn& found) { visited.push_back(&found); });
        EXPECT_EQ(visited, root.getComponentsInChildren<Drawn>(includeInactive));
        EXPECT_EQ(visited.size(), includeInactive ? 4u : 2u);
        EXPECT_EQ(visited.front(), root.getComponentInChildren<Drawn>(includeInactive));
    }
}

} // namespace
