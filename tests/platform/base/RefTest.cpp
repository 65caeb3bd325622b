/*
 * Checks that a Ref finds its target by identity and reads as null once the target is destroyed.
 * The first tests use bare objects to cover null refs, reused id slots, live counts and equality.
 * The engine tests then follow refs through casts, the destruction of a whole hierarchy, and a
 * component that goes on using a dead ref.
 */
#include "CaseName.h"
#include "TestWorld.h"

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace testing_support;

// The smallest concrete Object, so refs can be tested without an engine or a scene.
struct Probe final : Object {};

TEST(RefTest, EmptyRefsAreNull) {
    Ref<Probe> byDefault;
    Ref<Probe> fromNull = nullptr;
    Ref<Probe> fromNullPointer = static_cast<Probe*>(nullptr);
    // The list holds copies, so this also shows that copying an empty ref leaves it empty.
    for (const Ref<Probe>& ref : {byDefault, fromNull, fromNullPointer}) {
        EXPECT_FALSE(ref);
        EXPECT_EQ(ref.get(), nullptr);
        EXPECT_TRUE(ref == nullptr);
        EXPECT_THROW(*ref, MissingObjectError);
    }
}

TEST(RefTest, RefReachesItsLiveTargetAndTurnsNullWhenItGoes) {
    auto probe = std::make_unique<Probe>();
    Ref<Probe> ref = probe.get();
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref.get(), probe.get());
    EXPECT_EQ(&*ref, probe.get());

    probe.reset();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_THROW(*ref, MissingObjectError);
    EXPECT_THROW(ref.operator->(), MissingObjectError);
}

TEST(RefTest, ReusedIdSlotDoesNotReviveAnOldRef) {
    auto first = std::make_unique<Probe>();
    Ref<Probe> old = first.get();
    // The id is copied out while the object lives, because it is needed after the reset.
    const ObjectId oldId = first->objectId();
    first.reset();

    auto second = std::make_unique<Probe>();
    // The rest proves nothing unless the slot really was reused, so the test stops here if it was
    // not. The same index with a different generation is what keeps the old ref from reaching the
    // new object.
    ASSERT_EQ(second->objectId().index, oldId.index) << "the freed slot should be the next one handed out";
    EXPECT_NE(second->objectId().generation, oldId.generation);
    EXPECT_FALSE(old);
    EXPECT_EQ(Object::find(oldId), nullptr);
    EXPECT_EQ(Object::find(second->objectId()), second.get());
    EXPECT_FALSE(old == Ref<Probe>(second.get()));
}

TEST(RefTest, LiveCountFollowsConstructionAndDestruction) {
    // Only the difference is checked, since other objects may be alive already.
    const std::size_t before = Object::liveCount();
    {
        Probe a, b;
        EXPECT_EQ(Object::liveCount(), before + 2);
    }
    EXPECT_EQ(Object::liveCount(), before);
    EXPECT_EQ(Object::find(ObjectId{}), nullptr);
}

// Refs made from these four targets; 'd' and 'e' have been destroyed.
struct EqualityCase {
    // The letters pick a ref in make(): 'a' and 'b' are live, 'd' and 'e' destroyed, and anything
    // else, written '0' in the rows, is null.
    const char* name;
    char left;
    char right;
    bool equal;
};

class RefEqualityTest : public ::testing::TestWithParam<EqualityCase> {
protected:
    // Both objects are destroyed when the constructor ends, which leaves the two refs dead from
    // the start. They are alive at the same time, and alongside live1 and live2, so all four have
    // different ids and the two dead refs are equal only because both are null.
    RefEqualityTest() {
        auto d = std::make_unique<Probe>();
        auto e = std::make_unique<Probe>();
        dead1 = d.get();
        dead2 = e.get();
    }
    Ref<Probe> make(char which) {
        switch (which) {
        case 'a':
            return &live1;
        case 'b':
            return &live2;
        case 'd':
            return dead1;
        case 'e':
            return dead2;
        default:
            return nullptr;
        }
    }
    Probe live1, live2;
    Ref<Probe> dead1, dead2;
};

TEST_P(RefEqualityTest, EqualWhenTheyReachTheSameLiveObjectAndEveryDeadRefIsNull) {
    const EqualityCase& c = GetParam();
    EXPECT_EQ(make(c.left) == make(c.right), c.equal);
    // Each pair is compared both ways round, so a rule that looks at the left side alone would
    // fail for a live and a dead ref.
    EXPECT_EQ(make(c.right) == make(c.left), c.equal);
    EXPECT_EQ(make(c.left) != make(c.right), !c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, RefEqualityTest,
    ::testing::Values(EqualityCase{.name = "sameLive", .left = 'a', .right = 'a', .equal = true},
                      EqualityCase{.name = "differentLive", .left = 'a', .right = 'b', .equal = false},
                      EqualityCase{.name = "liveAndNull", .left = 'a', .right = '0', .equal = false},
                      EqualityCase{.name = "liveAndDead", .left = 'a', .right = 'd', .equal = false},
                      EqualityCase{.name = "deadAndNull", .left = 'd', .right = '0', .equal = true},
                      EqualityCase{.name = "twoDifferentDead", .left = 'd', .right = 'e', .equal = true},
                      EqualityCase{.name = "nullAndNull", .left = '0', .right = '0', .equal = true}),
    RowName());

TEST(RefTest, DeadRefComparesEqualToNullptr) {
    auto probe = std::make_unique<Probe>();
    Ref<Probe> ref = probe.get();
    EXPECT_FALSE(ref == nullptr);
    probe.reset();
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(nullptr == ref);
}

class EngineRefTest : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(EngineRefTest, RefCastAnswersByTheTargetsType) {
    GameObject& object = world.create("Camera");
    Camera& camera = object.addComponent<Camera>();
    // The refs are widened in two steps, to Component and then to Object. The casts below have to
    // recover the type from the object itself, not from the type of the ref.
    Ref<Component> asComponent = camera;
    Ref<Object> asObject = asComponent;

    EXPECT_EQ(refCast<Camera>(asComponent).get(), &camera);
    EXPECT_EQ(refCast<Camera>(asObject).get(), &camera);
    EXPECT_FALSE(refCast<SpriteRenderer>(asComponent));
    EXPECT_FALSE(refCast<GameObject>(asObject));
    EXPECT_EQ(refCast<GameObject>(Ref<Object>(object)).get(), &object);
    EXPECT_EQ(refCast<Transform>(Ref<Component>(object.transform())).get(), &object.transform());

    world.engine().destroy(object);
    world.step();
    // After the destruction a cast to the right type gives null as well, instead of failing on the
    // missing target.
    EXPECT_FALSE(refCast<Camera>(asComponent));
    EXPECT_FALSE(asObject);
}

TEST_F(EngineRefTest, RefsToAnObjectItsChildrenAndComponentsTurnNullTogether) {
    GameObject& parent = world.create("Parent");
    GameObject& child = world.create("Child", &parent.transform());
    Ref<GameObject> parentRef = parent;
    Ref<GameObject> childRef = child;
    Ref<Transform> childTransform = child.transform();
    Ref<Camera> childCamera = child.addComponent<Camera>();
    GameObject& bystander = world.create("Bystander");
    Ref<GameObject> bystanderRef = bystander;

    world.engine().destroy(parent);
    // destroy() only marks the objects; all four refs still reach them until the next step carries
    // it out. The bystander shows that nothing outside the hierarchy goes with it.
    EXPECT_TRUE(parentRef && childRef && childTransform && childCamera);
    world.step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(childCamera);
    EXPECT_EQ(bystanderRef.get(), &bystander);
}

// Follows a ref to a target that is gone.
class Follower final : public Component {
public:
    Ref<Transform> target;
    int updates = 0;

protected:
    void update() override {
        // Counted before the ref is used, so an update that then throws still shows in the count.
        ++updates;
        target->setLocalPosition({1, 0, 0});
    }
};

TEST_F(EngineRefTest, FollowingADeadRefIsReportedAndTheFrameGoesOn) {
    GameObject& target = world.create("Target");
    Follower& follower = world.create("Follower").addComponent<Follower>();
    follower.target = target.transform();
    Follower& next = world.create("Next").addComponent<Follower>();
    GameObject& nextTarget = world.create("NextTarget");
    next.target = nextTarget.transform();
    world.engine().destroy(target);
    world.step();
    // Clears anything logged while the target was being destroyed, so the single line expected
    // below belongs to the next frame.
    world.log().lines.clear();

    world.step();
    // The failing component is still updated once per step, and its error does not keep the next
    // component from moving its own target. Exactly one error line, naming the object, is expected
    // for the frame.
    EXPECT_EQ(follower.updates, 2);
    EXPECT_EQ(next.updates, 2);
    EXPECT_EQ(nextTarget.transform().localPosition(), Vec3(1, 0, 0));
    ASSERT_EQ(world.log().lines.size(), 1u);
    EXPECT_EQ(world.log().lines[0].level, LogLevel::Error);
    EXPECT_NE(world.log().lines[0].text.find(
                  "update on \"Follower\" failed: the referenced object no longer exists"),
              std::string::npos)
        << world.log().lines[0].text;
}

} // namespace
