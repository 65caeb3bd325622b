/*
 * Checks the transform hierarchy and the conversion between Euler angles and rotations. Local
 * values are set on small parent chains, and the derived world values are compared with numbers
 * worked out by hand or with freshWorldOf, which recomputes them from the local values alone. That
 * second path catches world values that were kept too long after a change above them. Further
 * tests cover reparenting, the order of children and roots, name paths and refused parents. The
 * Euler tests need no world and work on the conversion functions directly.
 */
#include "CaseName.h"
#include "Near.h"
#include "TestWorld.h"

#include "platform/base/Euler.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;

// Same rotation: q and -q are the same turn.
void expectSameRotation(Quat actual, Quat expected) {
    // For unit quaternions the dot product is the cosine of half the angle between the two turns,
    // and the absolute value removes the sign that q and -q differ in. Equal turns give 1, turns
    // 90 degrees apart about 0.707.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, tolerance)
        << "got (" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

Quat aboutZ(float degrees) {
    // glm expects radians, while the tests speak in degrees.
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1));
}

std::vector<std::string> namesOf(const std::vector<Transform*>& transforms) {
    std::vector<std::string> names;
    for (const Transform* t : transforms)
        names.push_back(t->gameObject().name());
    return names;
}

class TransformTest : public ::testing::Test {
protected:
    // Without a parent the object becomes a root. Objects line up in the order they are made,
    // which the sibling and root tests rely on.
    Transform& make(const std::string& name, Transform* parent = nullptr) {
        return world.create(name, parent).transform();
    }
    // A parent at (1, 2, 0), turned 90 degrees about z, scaled by 2.
    Transform& turnedParent() {
        // Creates another object on each call, so a loop can ask for a new parent per round; the
        // earlier ones stay in the world.
        Transform& parent = make("Parent");
        parent.setLocalPosition({1, 2, 0});
        parent.setLocalRotation(aboutZ(90));
        parent.setLocalScale({2, 2, 2});
        return parent;
    }

    TestWorld world;
};

TEST_F(TransformTest, WorldValuesComeThroughTheParents) {
    Transform& parent = turnedParent();
    Transform& child = make("Child", &parent);
    child.setLocalPosition({1, 0, 0});
    child.setLocalRotation(aboutZ(30));
    child.setLocalScale({3, 1, 1});

    // One unit along the parent's x is two world units along world y.
    expectNear(child.worldPosition(), {1, 4, 0});
    // Both turns are about z, so they simply add: 90 + 30 = 120.
    expectSameRotation(child.worldRotation(), aboutZ(120));
    expectNear(child.worldEulerAngles(), {0, 0, 120});
    // Scales multiply axis by axis, (2 * 3, 2 * 1, 2 * 1), without regard to the rotation between
    // them.
    expectNear(child.lossyScale(), {6, 2, 2});
    expectNear(child.transformPoint({1, 0, 0}), child.localToWorld() * glm::vec4(1, 0, 0, 1));

    Transform& grandchild = make("Grandchild", &child);
    grandchild.setLocalPosition({0, 1, 0});
    // A child's local position is a point in its parent's space, so transformPoint on the parent
    // must lead to the same place.
    expectNear(grandchild.worldPosition(), child.transformPoint({0, 1, 0}));
}

// The world values worked out afresh from the local ones up the chain, for a transform whose
// kept values may be stale.
struct FreshWorld {
    // The defaults are the identity, which is what a root finds above it.
    Mat4 matrix{1.0f};
    Quat rotation = identityRotation();
    Vec3 scale{1.0f};
};
FreshWorld freshWorldOf(const Transform& transform) {
    // Climbs to the root first and multiplies on the way back. It reads local values and parents
    // but no world value, so stale ones cannot leak into the expectation.
    FreshWorld above = transform.parent() ? freshWorldOf(*transform.parent()) : FreshWorld{};
    // Read from the right: a point is scaled, then turned, then moved.
    const Mat4 local = glm::translate(Mat4(1.0f), transform.localPosition()) *
                       glm::mat4_cast(transform.localRotation()) * glm::scale(Mat4(1.0f), transform.localScale());
    // The parent stands on the left because its transform applies after the local one. The scale
    // is a plain product per axis, while the matrix also carries the skew that a turned child
    // under an uneven scale picks up.
    return {above.matrix * local, above.rotation * transform.localRotation(), above.scale * transform.localScale()};
}

void expectWorldAsFresh(const Transform& transform) {
    const FreshWorld fresh = freshWorldOf(transform);
    const std::string name = transform.gameObject().name();
    // Column 3 of the matrix holds the translation.
    expectNear(transform.worldPosition(), Vec3(fresh.matrix[3]), name + " position");
    expectSameRotation(transform.worldRotation(), fresh.rotation);
    expectNear(transform.lossyScale(), fresh.scale, name + " scale");
    // Compares the whole matrix, as skew shows in neither the rotation nor the scale. Vec3 drops
    // the bottom row.
    for (int column = 0; column < 4; ++column)
        expectNear(Vec3(transform.localToWorld()[column]), Vec3(fresh.matrix[column]), name + " matrix");
}

// World values are read once, so that they are kept, then something changes at or above them.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAtOrAboveThem) {
    // Gives the changes below named access to the four transforms of one round.
    struct Chain {
        Transform& root;
        Transform& middle;
        Transform& leaf;
        // A root outside the chain that can take the middle over.
        Transform& other;
    };
    // Each entry gets its own chain whose world values have been read, and may read or change it
    // further before the second comparison.
    const std::vector<std::pair<std::string, std::function<void(Chain&)>>> changes = {
        {"root moved", [](Chain& c) { c.root.setLocalPosition({-3, 4, 1}); }},
        {"root turned", [](Chain& c) { c.root.setLocalRotation(aboutZ(-45)); }},
        {"root scaled", [](Chain& c) { c.root.setLocalScale({0.5f, 3, 1}); }},
        {"middle given a world place", [](Chain& c) { c.middle.setWorldPosition({7, -7, 0}); }},
        {"middle given a world turn", [](Chain& c) { c.middle.setWorldRotation(aboutZ(10)); }},
        {"leaf moved", [](Chain& c) { c.leaf.setLocalPosition({0, 0, 5}); }},
        {"middle to another parent", [](Chain& c) { c.middle.setParent(&c.other, false); }},
        {"middle to another parent keeping its place", [](Chain& c) { c.middle.setParent(&c.other); }},
        {"middle made a root", [](Chain& c) { c.middle.detachFromParent(); }},
        {"other moved after taking the middle",
         [](Chain& c) {
             // The leaf is read after the move, so its value is kept again under the new parent.
             // Moving that parent must then reach the leaf through the new links.
             c.middle.setParent(&c.other, false);
             c.leaf.worldPosition();
             c.other.setLocalPosition({0, -9, 0});
         }},
        {"root moved twice between reads",
         [](Chain& c) {
             // Between the two moves the middle is read but the leaf is not, so one is up to date
             // and the other still stale when the second move arrives. Both must end up with the
             // second position.
             c.root.setLocalPosition({1, 1, 0});
             c.middle.worldPosition();
             c.root.setLocalPosition({2, 5, 0});
         }},
    };
    for (const auto& [name, change] : changes) {
        // Adds the name of the change to failures reported from the helper.
        SCOPED_TRACE(name);
        Transform& root = turnedParent();
        Transform& middle = make("Middle", &root);
        middle.setLocalPosition({2, 0, 0});
        middle.setLocalRotation(aboutZ(30));
        Transform& leaf = make("Leaf", &middle);
        leaf.setLocalPosition({1, 1, 0});
        leaf.setLocalScale({2, 1, 1});
        Transform& other = make("Other");
        other.setLocalPosition({10, 0, 0});
        other.setLocalRotation(aboutZ(90));
        Chain chain{root, middle, leaf, other};
        for (const Transform* each : {&root, &middle, &leaf, &other})
            expectWorldAsFresh(*each);
        change(chain);
        // All four are compared, so a change must also leave the untouched ones right: moving the
        // leaf may not disturb the root or the other.
        for (const Transform* each : {&root, &middle, &leaf, &other})
            expectWorldAsFresh(*each);
    }
}

TEST_F(TransformTest, SettingWorldValuesUnderAParentStoresTheLocalOnes) {
    Transform& parent = turnedParent();
    Transform& child = make("Child", &parent);

    child.setWorldPosition({-3, 2, 0});
    // The offset from the parent is (-4, 0, 0). Undoing the quarter turn gives (0, 4, 0), and
    // dividing by the scale of 2 leaves (0, 2, 0).
    expectNear(child.localPosition(), {0, 2, 0});
    expectNear(child.worldPosition(), {-3, 2, 0});

    child.setWorldEulerAngles({0, 0, 45});
    // 45 - 90 is -45, which reads back as 315 because angles are given from 0 up to 360.
    expectNear(child.localEulerAngles(), {0, 0, 315});
    expectNear(child.worldEulerAngles(), {0, 0, 45});

    // Going out to world space and back must cancel out, with turn, scale and offset involved.
    expectNear(child.inverseTransformPoint(child.transformPoint({0.5f, -1, 2})), {0.5f, -1, 2});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementAndGoesLast) {
    Transform& parent = turnedParent();
    // Already a child, so the mover has to come after it at index 1.
    make("First", &parent);
    Transform& mover = make("Mover");
    mover.setLocalPosition({5, -1, 0});
    mover.setLocalRotation(aboutZ(10));
    mover.setLocalScale({4, 4, 1});

    mover.setParent(&parent);
    EXPECT_EQ(mover.parent(), &parent);
    EXPECT_THAT(namesOf(parent.children()), ElementsAre("First", "Mover"));
    EXPECT_EQ(mover.siblingIndex(), 1);
    expectNear(mover.worldPosition(), {5, -1, 0});
    expectSameRotation(mover.worldRotation(), aboutZ(10));
    expectNear(mover.lossyScale(), {4, 4, 1});
    // The local scale is the world scale divided by the parent's: 4 / 2, 4 / 2 and 1 / 2.
    expectNear(mover.localScale(), {2, 2, 0.5f});
    // The offset (4, -3, 0) turned back by 90 degrees is (-3, -4, 0), and half of that is (-1.5,
    // -2, 0).
    expectNear(mover.localPosition(), {-1.5f, -2, 0});
}

TEST_F(TransformTest, LeavingTheParentKeepsTheWorldPlacementAndGoesLastAmongRoots) {
    Transform& parent = turnedParent();
    Transform& child = make("Child", &parent);
    child.setLocalPosition({1, 0, 0});
    // Made after the child, yet expected before it: leaving a parent puts a transform behind the
    // roots that exist by then.
    make("Later");

    child.setParent(nullptr);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_THAT(namesOf(world.scene().roots()), ElementsAre("Parent", "Later", "Child"));
    EXPECT_EQ(child.siblingIndex(), 2);
    // For a root, local and world values are the same, so the former world placement now shows up
    // in the local values.
    expectNear(child.localPosition(), {1, 4, 0});
    expectNear(child.localEulerAngles(), {0, 0, 90});
    expectNear(child.localScale(), {2, 2, 2});
}

TEST_F(TransformTest, ReparentingWithoutKeepingWorldKeepsTheLocalValues) {
    Transform& parent = turnedParent();
    Transform& mover = make("Mover");
    mover.setLocalPosition({1, 0, 0});
    mover.setLocalScale({3, 3, 3});

    // With false the local numbers stay and the world placement jumps instead: (1, 0, 0) is
    // doubled, turned to (0, 2, 0) and moved to (1, 4, 0).
    mover.setParent(&parent, false);
    expectNear(mover.localPosition(), {1, 0, 0});
    expectNear(mover.localScale(), {3, 3, 3});
    expectNear(mover.localEulerAngles(), {0, 0, 0});
    expectNear(mover.worldPosition(), {1, 4, 0});
}

// Which transform of the chain Top > Middle > Bottom is offered as Top's new parent.
struct RefusedParentCase {
    const char* name;
    // Used as an index into the array of three in the test, so it has to stay between 0 and 2.
    int candidate; // 0 Top itself, 1 Middle, 2 Bottom
};

class RefusedParentTest : public ::testing::TestWithParam<RefusedParentCase> {
protected:
    TestWorld world;
};

TEST_P(RefusedParentTest, ParentInsideTheSubtreeIsRefusedAndNothingChanges) {
    // Gives the top a parent to lose and a sibling to be moved behind, so a refusal that had
    // already detached it would show in the order.
    Transform& holder = world.create("Holder").transform();
    Transform& top = world.create("Top", &holder).transform();
    world.create("Sibling", &holder);
    Transform& middle = world.create("Middle", &top).transform();
    Transform& bottom = world.create("Bottom", &middle).transform();
    top.setLocalPosition({1, 2, 3});
    Transform* chain[] = {&top, &middle, &bottom};

    // Accepting any of these would close a loop in which a transform is its own ancestor, and
    // walks up to the root would not end.
    top.setParent(chain[GetParam().candidate]);

    EXPECT_EQ(top.parent(), &holder);
    EXPECT_THAT(namesOf(holder.children()), ElementsAre("Top", "Sibling"));
    EXPECT_THAT(namesOf(top.children()), ElementsAre("Middle"));
    EXPECT_EQ(middle.parent(), &top);
    EXPECT_EQ(bottom.parent(), &middle);
    expectNear(top.localPosition(), {1, 2, 3});
    // The refusal is reported through the log and not by an exception.
    ASSERT_EQ(world.log().lines.size(), 1u);
    EXPECT_EQ(world.log().lines[0].level, LogLevel::Error);
}

INSTANTIATE_TEST_SUITE_P(Candidates, RefusedParentTest,
                         ::testing::Values(RefusedParentCase{"itself", 0}, RefusedParentCase{"child", 1},
                                           RefusedParentCase{"grandchild", 2}),
                         RowName());

TEST_F(TransformTest, FindWalksOneNamePerStep) {
    Transform& root = make("Root");
    Transform& barn = make("Barn", &root);
    Transform& door = make("Door", &barn);
    Transform& hinge = make("Hinge", &door);
    make("Door", &root); // same name one level up: not what "Barn/Door" means

    // The search starts among the children of the transform it is called on, so "Root" does not
    // find itself and "Hinge" is not found two levels further down. An empty step, as in "" or
    // after the slash of "Barn/", matches nothing.
    struct Case {
        const char* path;
        Transform* expected;
    } cases[] = {{"Barn", &barn},    {"Barn/Door", &door},    {"Barn/Door/Hinge", &hinge},
                 {"Hinge", nullptr}, {"Barn/Hinge", nullptr}, {"Barn/", nullptr},
                 {"", nullptr},      {"Root", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(root.find(c.path), c.expected) << "path \"" << c.path << "\"";
}

TEST_F(TransformTest, SiblingIndexFollowsTheOrderOfChildrenAndRoots) {
    Transform& parent = make("Parent");
    Transform& a = make("A", &parent);
    Transform& b = make("B", &parent);
    Transform& c = make("C", &parent);
    EXPECT_EQ(a.siblingIndex(), 0);
    EXPECT_EQ(b.siblingIndex(), 1);
    EXPECT_EQ(c.siblingIndex(), 2);
    EXPECT_EQ(&parent.child(2), &c);

    world.engine().destroy(a.gameObject());
    // The destroyed child has left the list after the step, and the ones behind it move up by one.
    world.step();
    EXPECT_EQ(b.siblingIndex(), 0);
    EXPECT_EQ(c.siblingIndex(), 1);

    Transform& other = make("Other");
    EXPECT_EQ(parent.siblingIndex(), 0);
    EXPECT_EQ(other.siblingIndex(), 1);
    // The roots are then Parent, Other and B, so B gets index 2.
    b.setParent(nullptr);
    EXPECT_EQ(b.siblingIndex(), 2);
    EXPECT_EQ(&c.root(), &parent);
    // The relation runs in one direction: the child is below the parent but not the reverse.
    EXPECT_TRUE(c.isChildOf(parent));
    EXPECT_FALSE(parent.isChildOf(c));
}

TEST_F(TransformTest, RootsKeepTheirOrderWhenSeveralGoInOneFrame) {
    std::vector<GameObject*> roots;
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        roots.push_back(&make(name).gameObject());
    // Destroys D, B and F, an order different from that of the list, so removal must not depend on
    // the order of the requests.
    for (std::size_t doomed : {3, 1, 5})
        world.engine().destroy(*roots[doomed]);
    world.step();

    EXPECT_THAT(namesOf(world.scene().roots()), ElementsAre("A", "C", "E"));
    // The vector still holds pointers to the destroyed objects at 1, 3 and 5; from here on just 0,
    // 2 and 4 may be used.
    EXPECT_EQ(roots[4]->transform().siblingIndex(), 2);
    make("G");
    // Takes C out of the middle of the roots, so E moves from index 2 to 1 while G stays last.
    roots[2]->transform().setParent(&roots[0]->transform());
    EXPECT_THAT(namesOf(world.scene().roots()), ElementsAre("A", "E", "G"));
    EXPECT_EQ(roots[4]->transform().siblingIndex(), 1);
    EXPECT_THAT(namesOf(roots[0]->transform().children()), ElementsAre("C"));
}

TEST_F(TransformTest, ChildrenKeepTheirOrderWhenSeveralGoInOneFrame) {
    Transform& parent = make("Parent");
    std::vector<GameObject*> children;
    for (int i = 0; i < 10; ++i)
        children.push_back(&make("c" + std::to_string(i), &parent).gameObject());
    // Marks c1, c3, c5, c7 and c9, every second child.
    for (int i = 1; i < 10; i += 2)
        world.engine().destroy(*children[static_cast<std::size_t>(i)]);
    // Leaves the list while the destructions are still waiting for the step, so both kinds of
    // removal meet in one frame.
    children[4]->transform().setParent(nullptr);
    world.step();

    EXPECT_THAT(namesOf(parent.children()), ElementsAre("c0", "c2", "c6", "c8"));
    EXPECT_EQ(parent.childCount(), 4);
    // Access by index, by sibling index and by name must agree with the shortened list: c6 has
    // moved from position 6 to 2.
    EXPECT_EQ(&parent.child(2), &children[6]->transform());
    EXPECT_EQ(children[8]->transform().siblingIndex(), 3);
    EXPECT_EQ(parent.find("c6"), &children[6]->transform());
    EXPECT_EQ(parent.find("c5"), nullptr);
    EXPECT_THAT(namesOf(world.scene().roots()), ElementsAre("Parent", "c4"));
}

// Euler angles: z first, then x, then y (rotation = Ry * Rx * Rz), in degrees.
TEST(EulerTest, AnglesApplyAboutZThenXThenY) {
    const Vec3 degrees{20, 35, 50};
    // The rightmost factor acts on a vector first, so the product is written y, x, z to apply z,
    // x, y. Three different angles make a swapped order visible.
    const Quat expected = glm::angleAxis(glm::radians(degrees.y), Vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(degrees.x), Vec3(1, 0, 0)) *
                          glm::angleAxis(glm::radians(degrees.z), Vec3(0, 0, 1));
    expectSameRotation(rotationFromEuler(degrees), expected);
    // A positive z angle turns x towards y, counterclockwise on screen.
    expectNear(rotationFromEuler({0, 0, 90}) * Vec3(1, 0, 0), {0, 1, 0});
}

TEST(EulerTest, ZOnlyAnglesComeBackInTheTurnFromZeroTo360) {
    struct Case {
        float in;
        float out;
    } cases[] = {{0, 0},   {90, 90},  {-90, 270}, {180, 180},       {-180, 180}, {270, 270},
                 {360, 0}, {450, 90}, {-720, 0},  {359.5f, 359.5f}, {-0.0f, 0},  {0.25f, 0.25f}};
    for (const Case& c : cases) {
        // Angles wrap into one turn: -90 becomes 270, 450 becomes 90, and 360 and -720 become 0.
        const Vec3 out = eulerFromRotation(rotationFromEuler({0, 0, c.in}));
        EXPECT_NEAR(out.z, c.out, 1e-3f) << "z = " << c.in;
        // Compared exactly, so a turn about z alone may leave no rounding residue in x or y.
        EXPECT_EQ(out.x, 0.0f) << "z = " << c.in;
        EXPECT_EQ(out.y, 0.0f) << "z = " << c.in;
        EXPECT_GE(out.z, 0.0f) << "z = " << c.in;
        EXPECT_LT(out.z, 360.0f) << "z = " << c.in;
        // Negative zero passes the check against 0 above because the two compare equal, so the
        // sign needs its own test.
        EXPECT_FALSE(std::signbit(out.z)) << "z = " << c.in;
    }
}

TEST(EulerTest, AnglesRoundTripToTheSameRotation) {
    // Several rows lie outside the range the angles come back in. For x at 90 or -90, the y and z
    // turns act about the same axis, so different pairs give one rotation.
    const Vec3 cases[] = {{30, 45, 60}, {-10, 200, 300}, {89, 10, 10}, {90, 30, 0}, {-90, 0, 45},
                          {120, 0, 0},  {0, -135, 0},    {45, 45, 45}, {1, 2, 3},   {350, 359, 1}};
    for (const Vec3& degrees : cases) {
        const Vec3 back = eulerFromRotation(rotationFromEuler(degrees));
        // Compares rotations and not angles, because one turn has several spellings: (120, 0, 0)
        // is the same as (60, 180, 180).
        expectSameRotation(rotationFromEuler(back), rotationFromEuler(degrees));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(back[axis], 0.0f) << degrees.x << ", " << degrees.y << ", " << degrees.z;
            EXPECT_LT(back[axis], 360.0f) << degrees.x << ", " << degrees.y << ", " << degrees.z;
        }
    }
}

TEST(EulerTest, AnglesAlreadyInTheCommonRangeComeBackUnchanged) {
    // x within a quarter turn of 0, y and z anywhere in [0, 360).
    const Vec3 cases[] = {{30, 45, 60}, {350, 10, 20}, {0, 270, 180}, {85, 5, 355}, {275, 180, 90}};
    // An x of 350 or 275 stands for -10 or -85, so it counts as within the quarter turn. In that
    // range the angles are unique and can be compared directly.
    for (const Vec3& degrees : cases)
        expectNear(eulerFromRotation(rotationFromEuler(degrees)), degrees);
}

TEST_F(TransformTest, LocalEulerAnglesGoThroughTheSameConvention) {
    Transform& t = make("Spinner");
    t.setLocalEulerAngles({0, 0, -30});
    // A negative angle is accepted but reads back as its equal in the turn from 0 to 360, while
    // the rotation itself is the one asked for.
    expectNear(t.localEulerAngles(), {0, 0, 330});
    expectSameRotation(t.localRotation(), aboutZ(-30));
    t.setLocalEulerAngles({10, 20, 30});
    expectSameRotation(t.localRotation(), rotationFromEuler({10, 20, 30}));
}

} // namespace
