// Physics queries over box, circle and polygon colliders: what each query finds, in what order,
// and how the world shapes follow their transforms.

#include "Near.h"
#include "TestWorld.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Keeps the order of the query's result, so that the ElementsAre checks below test the order as
// well as the names.
std::vector<std::string> names(const std::vector<Collider2D*>& colliders) {
    std::vector<std::string> found;
    for (const Collider2D* collider : colliders)
        found.push_back(collider->gameObject().name());
    return found;
}

// A collider that was hit twice would be listed twice, so the checks also pin one hit for each
// collider.
std::vector<std::string> names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> found;
    for (const RaycastHit2D& hit : hits)
        found.push_back(hit.collider->gameObject().name());
    return found;
}

// An outline shaped like a U, open at the top: its notch x in [-1, 1], y above -1 is outside it.
std::vector<Vec2> uShape() {
    // The base fills y in [-2, -1] and the arms x in [-2, -1] and [1, 2]. The outline is concave
    // on purpose: a query that used its bounding box or convex hull would wrongly fill the notch.
    return {{-2, -2}, {2, -2}, {2, 2}, {1, 2}, {1, -1}, {-1, -1}, {-1, 2}, {-2, 2}};
}

// GoogleTest builds a new fixture for each test, so every test starts with a world of its own. The
// helpers make an object, add the collider and then set its shape, and the order in which a test
// calls them is the creation order that the results are checked against.
class PhysicsQueryTest : public ::testing::Test {
protected:
    // The position is local: under a parent it is moved, turned and scaled along with the parent.
    GameObject& object(const std::string& name, Vec2 position, Transform* parent = nullptr) {
        GameObject& made = world.create(name, parent);
        made.transform().setLocalPosition(Vec3(position, 0.0f));
        return made;
    }
    BoxCollider2D& box(const std::string& name, Vec2 position, Vec2 size = Vec2(1.0f),
                       Transform* parent = nullptr) {
        auto& collider = object(name, position, parent).addComponent<BoxCollider2D>();
        collider.size = size;
        // The size is written after the component was added, so the queries have to be told of it.
        collider.refresh();
        return collider;
    }
    CircleCollider2D& circle(const std::string& name, Vec2 position, float radius,
                             Transform* parent = nullptr) {
        auto& collider = object(name, position, parent).addComponent<CircleCollider2D>();
        collider.radius = radius;
        collider.refresh();
        return collider;
    }
    PolygonCollider2D& polygon(const std::string& name, Vec2 position, std::vector<Vec2> points) {
        auto& collider = object(name, position).addComponent<PolygonCollider2D>();
        collider.points = std::move(points);
        collider.refresh();
        return collider;
    }
    Physics2D& physics() { return world.engine().physics(); }
    // Leaving out the mask leaves out the layer Physics2D::ignoreRaycastLayer; tests that want it
    // pass a mask.
    std::vector<std::string> inCircle(Vec2 center, float radius, LayerMask mask = Physics2D::defaultMask()) {
        return names(physics().overlapCircleAll(center, radius, mask));
    }
    std::vector<std::string> atPoint(Vec2 point, LayerMask mask = Physics2D::defaultMask()) {
        return names(physics().overlapPointAll(point, mask));
    }

    TestWorld world;
};

// The names in found are in creation order, since they are compared in sequence.
struct CircleProbe {
    const char* what;
    Vec2 center;
    float radius;
    std::vector<std::string> found;
};

TEST_F(PhysicsQueryTest, OverlapCircleFindsTheShapesItTouchesAndNoneItMisses) {
    box("Box", {0, 0}, {2, 1});      // x in [-1, 1], y in [-0.5, 0.5]
    circle("Circle", {5, 0}, 1.0f);  // x in [4, 6]
    // From (10, 0.5) the notch's walls are 1 away and its floor 1.5, so a radius of 0.9 touches
    // nothing and 1.1 reaches the walls.
    polygon("U", {10, 0}, uShape()); // notch x in [9, 11], y above -1
    // In the world its right side runs from (1, 4) to (0, 6). The probe at (0.9, 5.5) is about
    // 0.58 from that side, so a radius of 0.3 misses and 0.7 hits.
    polygon("Triangle", {0, 5}, {{-1, -1}, {1, -1}, {0, 1}});

    // The pairs differ just enough to tell a true distance from a bounding box. The box's corner
    // is (1, 0.5): from (1.2, 0.7) it is 0.28 away and within 0.4, from (1.3, 0.8) it is 0.42 away
    // and not. Diagonally from the circle, 1.3 on both axes is 1.84, less than the radii 1 + 0.9,
    // while 0.9 on both is 1.27, more than 1 + 0.2.
    const CircleProbe probes[] = {
        {.what = "inside the box", .center = {0, 0}, .radius = 0.1f, .found = {"Box"}},
        {.what = "reaching the box's right side", .center = {1.4f, 0}, .radius = 0.5f, .found = {"Box"}},
        {.what = "short of the box's right side", .center = {1.6f, 0}, .radius = 0.5f, .found = {}},
        {.what = "reaching past the box's corner", .center = {1.2f, 0.7f}, .radius = 0.4f, .found = {"Box"}},
        {.what = "beside the box's corner, inside its bounding square",
         .center = {1.3f, 0.8f},
         .radius = 0.4f,
         .found = {}},
        {.what = "reaching the circle", .center = {3.5f, 0}, .radius = 0.6f, .found = {"Circle"}},
        {.what = "short of the circle", .center = {3.5f, 0}, .radius = 0.4f, .found = {}},
        {.what = "covering the circle diagonally",
         .center = {5.0f + 1.3f, 1.3f},
         .radius = 0.9f,
         .found = {"Circle"}},
        {.what = "near the circle diagonally, inside its bounding square",
         .center = {5.0f + 0.9f, 0.9f},
         .radius = 0.2f,
         .found = {}},
        {.what = "between box and circle, touching both",
         .center = {2.5f, 0},
         .radius = 1.6f,
         .found = {"Box", "Circle"}},
        {.what = "in the U's notch", .center = {10, 0.5f}, .radius = 0.9f, .found = {}},
        {.what = "in the U's notch, reaching its walls",
         .center = {10, 0.5f},
         .radius = 1.1f,
         .found = {"U"}},
        {.what = "inside the U's base", .center = {10, -1.5f}, .radius = 0.1f, .found = {"U"}},
        {.what = "inside the U's arm", .center = {8.5f, 1.5f}, .radius = 0.1f, .found = {"U"}},
        {.what = "inside the triangle", .center = {0, 5}, .radius = 0.1f, .found = {"Triangle"}},
        {.what = "beside the triangle's slanted side", .center = {0.9f, 5.5f}, .radius = 0.3f, .found = {}},
        {.what = "over the triangle's slanted side",
         .center = {0.9f, 5.5f},
         .radius = 0.7f,
         .found = {"Triangle"}},
        {.what = "far from everything", .center = {-20, -20}, .radius = 3.0f, .found = {}},
    };
    for (const CircleProbe& probe : probes)
        EXPECT_THAT(inCircle(probe.center, probe.radius), ElementsAreArray(probe.found)) << probe.what;
}

TEST_F(PhysicsQueryTest, OverlapPointFindsTheShapesHoldingThePoint) {
    box("Box", {0, 0}, {2, 1});
    // Spans x from -0.5 to 1.5 and so overlaps the box, which ends at 1. The first three points
    // lie in both, in the box alone and in the circle alone.
    circle("Circle", {0.5f, 0}, 1.0f);
    polygon("U", {10, 0}, uShape());

    EXPECT_THAT(atPoint({0.9f, 0.4f}), ElementsAre("Box", "Circle"));
    EXPECT_THAT(atPoint({-0.9f, 0.4f}), ElementsAre("Box"));
    EXPECT_THAT(atPoint({1.4f, 0}), ElementsAre("Circle"));
    EXPECT_THAT(atPoint({10, 0}), IsEmpty()); // the U's notch
    // In the right arm, which spans x from 11 to 12.
    EXPECT_THAT(atPoint({11.5f, 1.5f}), ElementsAre("U"));
    EXPECT_THAT(atPoint({0, 3}), IsEmpty());
}

TEST_F(PhysicsQueryTest, TriggersCountButDisabledCollidersAndSwitchedOffObjectsDoNot) {
    box("Solid", {0, 0});
    // Set after the box was refreshed and not followed by another refresh: being a trigger makes
    // no difference to what the queries find.
    box("Trigger", {0, 0}).isTrigger = true;
    BoxCollider2D& disabled = box("Disabled", {0, 0});
    disabled.setEnabled(false);
    GameObject& off = box("Off", {0, 0}).gameObject();
    off.setActive(false);
    GameObject& parent = world.create("Parent");
    // This object is itself switched on; only its parent is off, and that must be enough to hide
    // it.
    box("UnderOffParent", {0, 0}, Vec2(1.0f), &parent.transform());
    parent.setActive(false);
    // Here the collider is added while the object is already off, so it has never been in the
    // queries. Switching the object on must bring it in for the first time.
    GameObject& never = world.create("Never");
    never.setActive(false);
    never.addComponent<BoxCollider2D>();

    EXPECT_THAT(inCircle({0, 0}, 1.0f), ElementsAre("Solid", "Trigger"));
    EXPECT_THAT(atPoint({0, 0}), ElementsAre("Solid", "Trigger"));
    EXPECT_THAT(names(physics().raycastAll({-5, 0}, {1, 0})), ElementsAre("Solid", "Trigger"));
    // The mask chooses among layers only. Even the one for everything does not bring back a
    // disabled collider or one on an object that is off.
    EXPECT_THAT(inCircle({0, 0}, 1.0f, LayerMask::everything()), ElementsAre("Solid", "Trigger"));

    disabled.setEnabled(true);
    off.setActive(true);
    parent.setActive(true);
    never.setActive(true);
    EXPECT_THAT(inCircle({0, 0}, 1.0f),
                ElementsAre("Solid", "Trigger", "Disabled", "Off", "UnderOffParent", "Never"));
}

TEST_F(PhysicsQueryTest, LayerMasksChooseTheLayersAndTheDefaultLeavesOutIgnoreRaycast) {
    // All three boxes lie in the same place, so the layer alone decides which of them a query
    // finds.
    box("Default", {0, 0});
    box("IgnoreRaycast", {0, 0}).gameObject().setLayer(Physics2D::ignoreRaycastLayer);
    box("Interactable", {0, 0}).gameObject().setLayer(8);

    EXPECT_THAT(inCircle({0, 0}, 1.0f), ElementsAre("Default", "Interactable"));
    EXPECT_THAT(atPoint({0, 0}), ElementsAre("Default", "Interactable"));
    EXPECT_THAT(names(physics().raycastAll({-5, 0}, {1, 0})), ElementsAre("Default", "Interactable"));
    EXPECT_THAT(inCircle({0, 0}, 1.0f, LayerMask::everything()),
                ElementsAre("Default", "IgnoreRaycast", "Interactable"));
    // A mask given by the caller replaces the default one instead of adding to it.
    EXPECT_THAT(inCircle({0, 0}, 1.0f, LayerMask::of(8)), ElementsAre("Interactable"));
    EXPECT_THAT(atPoint({0, 0}, LayerMask::of(Physics2D::ignoreRaycastLayer)), ElementsAre("IgnoreRaycast"));
    // Layer 2 given as a number finds the object put on ignoreRaycastLayer, so the two are the
    // same layer. The limit of 100 is far beyond the 4.5 to the box and is passed only to get at
    // the mask.
    EXPECT_THAT(names(physics().raycastAll({-5, 0}, {1, 0}, 100.0f, LayerMask::of(2))),
                ElementsAre("IgnoreRaycast"));
    // A mask without layers finds nothing, even with three boxes in reach.
    EXPECT_THAT(inCircle({0, 0}, 1.0f, LayerMask::none()), IsEmpty());

    // The layer is read when the query runs.
    world.find("Interactable")->setLayer(Physics2D::ignoreRaycastLayer);
    EXPECT_THAT(inCircle({0, 0}, 1.0f), ElementsAre("Default"));
}

TEST_F(PhysicsQueryTest, OverlapsComeInCreationOrderWhateverThePositions) {
    // Made from right to left and bottom to top, so no spatial order matches creation order.
    const std::vector<std::string> made = {"E", "D", "C", "B", "A"};
    // The centres run from x = 2 down to -2 with y switching between 0 and 0.5, so neighbours
    // overlap and all of them lie within 5 of the origin.
    for (std::size_t i = 0; i < made.size(); ++i)
        circle(made[i], {2.0f - float(i), float(i % 2) * 0.5f}, 0.6f);

    EXPECT_THAT(inCircle({0, 0}, 5.0f), ElementsAreArray(made));

    // Going through the broadphase again (off and on, moved far and back) keeps the order.
    auto& first = *world.find("E")->getComponent<CircleCollider2D>();
    // Off and on again must not make E count as the newest collider.
    first.setEnabled(false);
    first.setEnabled(true);
    world.find("C")->transform().setLocalPosition({40, 40, 0});
    EXPECT_THAT(inCircle({40, 40}, 1.0f), ElementsAre("C"));
    // This is exactly where C was made, at i = 2, so the layout is the original one again.
    world.find("C")->transform().setLocalPosition({0, 0, 0});
    EXPECT_THAT(inCircle({0, 0}, 5.0f), ElementsAreArray(made));
    // The point is about 0.56 from both E at (2, 0) and D at (1, 0.5), just within their radius of
    // 0.6. C is 1.5 away and out of it.
    EXPECT_THAT(atPoint({1.5f, 0.25f}), ElementsAre("E", "D"));
}

TEST_F(PhysicsQueryTest, SceneFileCollidersAreQueriedLikeCodeOnes) {
    // Size and offset give the shelf local x in [-1, 3] and y in [-0.5, 0.5]. Turned by 90 degrees
    // about (3, 0) it covers world x from 2.5 to 3.5 and y from -1 to 3, and the points below lie
    // just on either side of those edges.
    world.openSceneText(R"({"objects": [
        {"name": "Shelf", "layer": "InteractableObject", "transform": {"position": [3, 0, 0], "rotation": [0, 0, 90]},
         "components": [{"type": "BoxCollider2D", "size": [4, 1], "offset": [1, 0]}]},
        {"name": "Ball", "transform": {"position": [-3, 0, 0], "scale": [2, 2]},
         "components": [{"type": "CircleCollider2D", "radius": 0.5, "isTrigger": true}]},
        {"name": "Hidden", "layer": "Ignore Raycast",
         "components": [{"type": "PolygonCollider2D", "points": [[-1, -1], [1, -1], [0, 1]]}]},
        {"name": "Off", "active": false, "components": [{"type": "BoxCollider2D"}]}
    ]})");

    // Turned a quarter round, the shelf stands upright above (3, 0) with its offset upwards.
    EXPECT_THAT(atPoint({3, 2.9f}), ElementsAre("Shelf"));
    EXPECT_THAT(atPoint({3, -0.9f}), ElementsAre("Shelf"));
    EXPECT_THAT(atPoint({3, -1.1f}), IsEmpty());
    EXPECT_THAT(atPoint({4.4f, 0}), IsEmpty());
    // The radius 0.5 is doubled by the scale, so the ball reaches from x = -4 to -2.
    EXPECT_THAT(atPoint({-3.9f, 0}), ElementsAre("Ball"));
    EXPECT_THAT(atPoint({0, 0}), IsEmpty());
    // Two shapes lie over the origin. The triangle is kept out only by its layer, so the wider
    // mask finds it; the box named Off belongs to an inactive object and stays out under any mask.
    EXPECT_THAT(atPoint({0, 0}, LayerMask::everything()), ElementsAre("Hidden"));
    EXPECT_THAT(inCircle({0, 0}, 10.0f), ElementsAre("Shelf", "Ball"));
}

// The points of inside must be found and those of outside missed. Most stand about 0.1 from an
// edge, so even a small mistake in the placement shows.
struct PlacementCase {
    const char* what;
    Vec3 position;
    float degrees;
    Vec3 scale;
    std::vector<Vec2> inside;
    std::vector<Vec2> outside;
};

TEST_F(PhysicsQueryTest, WorldShapeFollowsPositionRotationAndScale) {
    // A box 2 wide and 0.5 high, offset by (1, 0): local x in [0, 2], y in [-0.25, 0.25].
    const PlacementCase cases[] = {
        {.what = "placed",
         .position = {5, 1, 0},
         .degrees = 0,
         .scale = Vec3(1),
         .inside = {{5.1f, 1}, {6.9f, 1.2f}},
         .outside = {{4.9f, 1}, {7.1f, 1}, {6, 1.3f}}},
        {.what = "turned a quarter",
         .position = {0, 0, 0},
         .degrees = 90,
         .scale = Vec3(1),
         .inside = {{0, 0.1f}, {0.2f, 1.9f}},
         .outside = {{1, 0}, {0, -0.1f}, {0, 2.1f}}},
        {.what = "turned half",
         .position = {0, 0, 0},
         .degrees = 180,
         .scale = Vec3(1),
         .inside = {{-1.9f, 0}},
         .outside = {{1, 0}}},
        {.what = "turned 45",
         .position = {0, 0, 0},
         .degrees = 45,
         .scale = Vec3(1),
         .inside = {{1, 1}, {1.3f, 1.3f}},
         .outside = {{1, 0}, {1.5f, 1}}},
        {.what = "stretched",
         .position = {0, 0, 0},
         .degrees = 0,
         .scale = {2, 4, 1},
         .inside = {{3.9f, 0}, {2, 0.9f}},
         .outside = {{4.1f, 0}, {2, 1.1f}}},
        {.what = "mirrored",
         .position = {0, 0, 0},
         .degrees = 0,
         .scale = {-1, 1, 1},
         .inside = {{-1.9f, 0}},
         .outside = {{1, 0}}},
        {.what = "stretched and turned",
         .position = {1, 1, 0},
         .degrees = 90,
         .scale = {2, 1, 1},
         .inside = {{1, 4.9f}},
         .outside = {{1, 5.1f}, {1.3f, 2}}},
    };
    for (const PlacementCase& c : cases) {
        GameObject& holder = world.create(c.what);
        holder.transform().setLocalPosition(c.position);
        // The transform is complete before the collider exists, so these cases test the shape as
        // it is first built. Moving a collider that is already there is left to later tests.
        holder.transform().setLocalEulerAngles({0, 0, c.degrees});
        holder.transform().setLocalScale(c.scale);
        auto& collider = holder.addComponent<BoxCollider2D>();
        collider.size = {2, 0.5f};
        collider.offset = {1, 0};
        collider.refresh();
        // Turned by 45 degrees the box runs 2 units along the diagonal and 0.25 to either side:
        // (1.3, 1.3) is 1.84 along it and inside, while (1.5, 1) is 0.35 to the side and outside.
        // Stretched by 2 and turned at (1, 1) it covers x from 0.75 to 1.25 and y from 1 to 5, so
        // (1, 4.9) is in and (1.3, 2) is out.
        for (Vec2 point : c.inside)
            EXPECT_THAT(atPoint(point), ElementsAre(c.what))
                << c.what << " at " << point.x << ", " << point.y;
        for (Vec2 point : c.outside)
            EXPECT_THAT(atPoint(point), IsEmpty()) << c.what << " at " << point.x << ", " << point.y;
        // Destroying takes effect at the end of the frame, so the step is needed to clear this
        // shape away before the next case is placed over it.
        world.engine().destroy(holder);
        world.step();
    }
}

TEST_F(PhysicsQueryTest, CircleAndPolygonFollowTheirTransformToo) {
    CircleCollider2D& ball = circle("Ball", {2, 0}, 0.5f);
    ball.offset = {1, 0};
    ball.refresh();
    ball.transform().setLocalScale({3, 1, 1}); // the larger scale makes the radius
    ball.transform().setLocalEulerAngles({0, 0, 90});
    // Centre at (2, 3): the offset scaled by 3 and turned upwards; radius 1.5.
    EXPECT_THAT(atPoint({2, 4.4f}), ElementsAre("Ball"));
    // The point is 1.4 to the side of the centre. Scaled by 3 and 1 the collider stays a circle of
    // radius 1.5 and does not become an ellipse.
    EXPECT_THAT(atPoint({3.4f, 3}), ElementsAre("Ball"));
    EXPECT_THAT(atPoint({2, 4.6f}), IsEmpty());
    // The centre would be here if neither the scale nor the turn reached the offset.
    EXPECT_THAT(atPoint({3, 0}), IsEmpty());

    PolygonCollider2D& u = polygon("U", {-10, 0}, uShape());
    u.transform().setLocalEulerAngles({0, 0, 180}); // opening downwards
    // Doubled and turned, the notch covers x from -11 - 1 to -9 + 1 and everything below y = 2,
    // and the base covers y from 2 to 4. The last point, (-13, -3), is local (1.5, 1.5) and so
    // lies in an arm.
    u.transform().setLocalScale({2, 2, 1});
    EXPECT_THAT(atPoint({-10, -1}), IsEmpty());       // in the notch
    EXPECT_THAT(atPoint({-10, -3}), IsEmpty());       // further down the notch
    EXPECT_THAT(atPoint({-10, 3}), ElementsAre("U")); // in the base, now on top
    EXPECT_THAT(atPoint({-13, -3}), ElementsAre("U"));
}

TEST_F(PhysicsQueryTest, ParentPlacementCarriesToTheChildsCollider) {
    GameObject& parent = world.create("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 0, 90});
    parent.transform().setLocalScale({2, 2, 1});
    box("Child", {1, 0}, Vec2(1.0f), &parent.transform());
    // Local (1, 0) turned up and doubled: (10, 2), a box 2 across.
    EXPECT_THAT(atPoint({10.9f, 2.9f}), ElementsAre("Child"));
    // The box covers x from 9 to 11 and y from 1 to 3, so its size is doubled along with its
    // position.
    EXPECT_THAT(atPoint({11.1f, 2}), IsEmpty());
    // Merely adding the two positions would put the child here.
    EXPECT_THAT(atPoint({11, 0}), IsEmpty());
}

TEST_F(PhysicsQueryTest, MovedTransformsAreCaughtUpBeforeEveryQuery) {
    BoxCollider2D& mover = box("Mover", {0, 0});
    EXPECT_THAT(atPoint({0, 0}), ElementsAre("Mover"));

    // No refresh() follows the moves in this test: a query has to notice a changed transform by
    // itself.
    mover.transform().setLocalPosition({20, 0, 0});
    EXPECT_THAT(atPoint({0, 0}), IsEmpty());
    EXPECT_THAT(atPoint({20, 0}), ElementsAre("Mover"));
    EXPECT_THAT(inCircle({20, 0}, 0.1f), ElementsAre("Mover"));

    // Several moves between two queries: only the last place counts.
    mover.transform().setLocalPosition({-20, 0, 0});
    mover.transform().setLocalPosition({0, 30, 0});
    EXPECT_THAT(inCircle({-20, 0}, 1.0f), IsEmpty());
    EXPECT_THAT(names(physics().raycastAll({0, 0}, {0, 1})), ElementsAre("Mover"));
    // The box is centred at y = 30 and half a unit high on either side, so the ray meets its lower
    // edge at 29.5.
    EXPECT_NEAR(physics().raycastAll({0, 0}, {0, 1}).at(0).distance, 29.5f, tolerance);

    // Now 10 across, with its corner at (5, 35). Turned by 45 degrees below, it loses that corner
    // but reaches 5 times the root of 2, about 7.07, straight up, so (0, 36.5) is inside.
    mover.transform().setLocalScale({10, 10, 1});
    EXPECT_THAT(atPoint({4.9f, 34.9f}), ElementsAre("Mover"));
    mover.transform().setLocalEulerAngles({0, 0, 45});
    EXPECT_THAT(atPoint({4.9f, 34.9f}), IsEmpty());
    EXPECT_THAT(atPoint({0, 36.5f}), ElementsAre("Mover"));
}

TEST_F(PhysicsQueryTest, MovingAParentMovesTheCollidersUnderIt) {
    GameObject& parent = world.create("Parent");
    GameObject& middle = world.create("Middle", &parent.transform());
    // Two levels below the object that moves, so the change has to travel through Middle, whose
    // own transform is never touched.
    box("Grandchild", {1, 0}, Vec2(1.0f), &middle.transform());
    EXPECT_THAT(atPoint({1, 0}), ElementsAre("Grandchild"));

    parent.transform().setLocalPosition({0, 50, 0});
    EXPECT_THAT(atPoint({1, 0}), IsEmpty());
    EXPECT_THAT(atPoint({1, 50}), ElementsAre("Grandchild"));

    // The offset (1, 0) turned by half a circle becomes (-1, 0), added to the parent's (0, 50).
    parent.transform().setLocalEulerAngles({0, 0, 180});
    EXPECT_THAT(atPoint({-1, 50}), ElementsAre("Grandchild"));
    // A zero scale on the parent leaves the collider without an area, and the scale set back below
    // has to make it whole again.
    parent.transform().setLocalScale({0, 0, 1});
    EXPECT_THAT(inCircle({0, 50}, 5.0f), IsEmpty());
    parent.transform().setLocalScale({1, 1, 1});

    // Re-parenting without keeping the world placement moves it too.
    GameObject& elsewhere = world.create("Elsewhere");
    elsewhere.transform().setLocalPosition({-40, 0, 0});
    // With false the local placement is kept, so the box stands at (-40, 0) plus (1, 0). The old
    // parent's turn by 180 degrees no longer counts.
    middle.transform().setParent(&elsewhere.transform(), false);
    EXPECT_THAT(atPoint({-39, 0}), ElementsAre("Grandchild"));
    EXPECT_THAT(inCircle({-1, 50}, 3.0f), IsEmpty());

    // And a move between frames is caught up as well as one within a frame.
    world.step();
    elsewhere.transform().setLocalPosition({-40, -40, 0});
    world.step();
    EXPECT_THAT(atPoint({-39, -40}), ElementsAre("Grandchild"));
}

// An object's colliders come and go while the parent moves: a move reaches those in the
// queries then, and one back in them later stands where its object is.
TEST_F(PhysicsQueryTest, AMoveReachesTheCollidersAnObjectHoldsAtTheTime) {
    GameObject& parent = world.create("Parent");
    GameObject& child = object("Child", {1, 0}, &parent.transform());
    // Both colliders sit on one object and cover its centre, so the number and the order of the
    // hits tell which of them followed a move.
    auto& square = child.addComponent<BoxCollider2D>();
    auto& round = child.addComponent<CircleCollider2D>();
    round.radius = 0.25f;
    round.refresh();
    EXPECT_EQ(physics().overlapPointAll({1, 0}).size(), 2u);

    square.setEnabled(false);
    // Only the circle is in the queries for this move. The square has to take its new place when
    // it is enabled again.
    parent.transform().setLocalPosition({0, 10, 0});
    EXPECT_THAT(physics().overlapPointAll({1, 10}), ElementsAre(&round));
    square.setEnabled(true);
    // The square comes first because it was made first, though it has just re-entered.
    EXPECT_THAT(physics().overlapPointAll({1, 10}), ElementsAre(&square, &round));

    // With both off the object holds none; back on after a move, they are where it went.
    square.setEnabled(false);
    round.setEnabled(false);
    parent.transform().setLocalPosition({0, 20, 0});
    EXPECT_THAT(physics().overlapPointAll({1, 20}), IsEmpty());
    // Enabled in the opposite order to their making, and the result still comes in creation order.
    round.setEnabled(true);
    square.setEnabled(true);
    EXPECT_THAT(physics().overlapPointAll({1, 20}), ElementsAre(&square, &round));

    // One destroyed, the other still follows.
    world.engine().destroy(round);
    world.step();
    parent.transform().setLocalPosition({0, 30, 0});
    EXPECT_THAT(physics().overlapPointAll({1, 30}), ElementsAre(&square));
    EXPECT_THAT(atPoint({1, 20}), IsEmpty());
}

TEST_F(PhysicsQueryTest, ColliderScaledToNothingFindsNothing) {
    box("Box", {0, 0}, {2, 2});
    circle("Circle", {0, 0}, 1.0f);
    polygon("Triangle", {0, 0}, {{-1, -1}, {1, -1}, {0, 1}});
    EXPECT_THAT(inCircle({0, 0}, 0.5f), ElementsAre("Box", "Circle", "Triangle"));

    // Only the transforms change. The sizes, the radius and the points keep their values, which is
    // what lets the colliders come back at the end.
    for (const char* name : {"Box", "Circle", "Triangle"})
        world.find(name)->transform().setLocalScale({0, 0, 1});
    EXPECT_THAT(inCircle({0, 0}, 0.5f), IsEmpty());
    // A circle of radius 0 at the very spot must not find a shape that has shrunk to a point.
    EXPECT_THAT(inCircle({0, 0}, 0.0f), IsEmpty());
    EXPECT_THAT(atPoint({0, 0}), IsEmpty());
    EXPECT_TRUE(physics().raycastAll({-5, 0}, {1, 0}).empty());
    // The ray starts where the shapes were, so a collider without an area must not count as
    // holding the origin either.
    EXPECT_TRUE(physics().raycastAll({0, 0}, {1, 0}).empty());

    // Flattened along one axis a box has no area either.
    world.find("Box")->transform().setLocalScale({0, 1, 1});
    EXPECT_THAT(inCircle({0, 0}, 0.5f), IsEmpty());

    // Scaled back without a refresh(): the shapes are found again, and in creation order.
    for (const char* name : {"Box", "Circle", "Triangle"})
        world.find(name)->transform().setLocalScale({1, 1, 1});
    EXPECT_THAT(inCircle({0, 0}, 0.5f), ElementsAre("Box", "Circle", "Triangle"));
}

TEST_F(PhysicsQueryTest, AlmostVanishedCollidersAreQueriedWithoutFailing) {
    // A scale tween towards or from 0 passes through sizes far below a millimetre.
    BoxCollider2D& squashed = box("Squashed", {0, 0});
    PolygonCollider2D& flattened = polygon("Flattened", {10, 0}, {{-1, 0}, {1, 0}, {0, 1}});
    BoxCollider2D& shrunk = box("Shrunk", {20, 0});
    // The smallest of these scales is near the limit of float precision and the largest still
    // leaves a shape only 2 mm across if a unit is read as a metre.
    for (float scale : {1e-7f, 1e-5f, 5e-4f, 2e-3f}) {
        SCOPED_TRACE(scale);
        squashed.transform().setLocalScale({1, scale, 1});
        flattened.transform().setLocalScale({1, scale, 1});
        shrunk.transform().setLocalScale({scale, scale, 1});
        // The three stand 10 apart. The circle reaches 1.5 and the ray runs from 3 before the spot
        // to 1 past it, so neither can come near a neighbour, and a wrong name would mean a broken
        // shape.
        for (Collider2D* collider : std::vector<Collider2D*>{&squashed, &flattened, &shrunk}) {
            const Vec2 at(collider->transform().worldPosition());
            // So small a shape may count as no shape, but never as another one.
            for (const auto& found : {inCircle(at, 1.5f), atPoint(at),
                                      names(physics().raycastAll(at - Vec2(3, 0), {1, 0}, 4.0f))})
                EXPECT_TRUE(found.empty() ||
                            found == std::vector<std::string>{collider->gameObject().name()});
        }
    }
    // Big enough again, they are found where they are.
    squashed.transform().setLocalScale({1, 0.01f, 1});
    // At 0.01 being found is required, whereas up to 2e-3 it is optional. Sizes in between are
    // left open.
    flattened.transform().setLocalScale({1, 0.01f, 1});
    shrunk.transform().setLocalScale({0.01f, 0.01f, 1});
    EXPECT_THAT(inCircle({0, 0}, 0.5f), ElementsAre("Squashed"));
    EXPECT_THAT(inCircle({10, 0}, 0.5f), ElementsAre("Flattened"));
    EXPECT_THAT(inCircle({20, 0}, 0.5f), ElementsAre("Shrunk"));
}

TEST_F(PhysicsQueryTest, RayHitsComeByDistanceThenCreationOrder) {
    box("Far", {8, 0});
    box("Near", {2, 0});
    circle("Middle", {5, 0}, 0.5f);
    // Neither this box nor Aside may appear: one lies behind the origin, and the other spans y
    // from 2.5 to 3.5, above the ray.
    box("Behind", {-3, 0});
    box("Aside", {5, 3});

    const std::vector<RaycastHit2D> hits = physics().raycastAll({0, 0}, {1, 0});
    // Made as Far, Near, Middle but sorted by distance. The distances are to the near edges, 2 -
    // 0.5, 5 - 0.5 and 8 - 0.5.
    EXPECT_THAT(names(hits), ElementsAre("Near", "Middle", "Far"));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 1.5f, tolerance);
    EXPECT_NEAR(hits[1].distance, 4.5f, tolerance);
    EXPECT_NEAR(hits[2].distance, 7.5f, tolerance);
    // The point lies on the side of the circle that faces the ray, not at its centre.
    EXPECT_NEAR(hits[1].point.x, 4.5f, tolerance);
    EXPECT_NEAR(hits[1].point.y, 0.0f, tolerance);

    // The direction's length does not matter: distances are world units.
    const std::vector<RaycastHit2D> long_ = physics().raycastAll({0, 0}, {3, 0});
    ASSERT_EQ(long_.size(), 3u);
    EXPECT_NEAR(long_[0].distance, 1.5f, tolerance);

    // Diagonally onto a circle of radius 5 whose centre is 50 away.
    circle("Diagonal", {30, 40}, 5.0f);
    // The centre is at 50 times (0.6, 0.8), so the ray meets the circle after 50 - 5 = 45, at 45
    // times the direction, which is (27, 36).
    const std::vector<RaycastHit2D> diagonal = physics().raycastAll({0, 0}, {0.6f, 0.8f});
    ASSERT_THAT(names(diagonal), ElementsAre("Diagonal"));
    EXPECT_NEAR(diagonal[0].distance, 45.0f, 1e-3f);
    EXPECT_NEAR(diagonal[0].point.x, 27.0f, 1e-3f);
    EXPECT_NEAR(diagonal[0].point.y, 36.0f, 1e-3f);

    // A direction of zero length points nowhere, and the result is empty.
    EXPECT_TRUE(physics().raycastAll({0, 0}, {0, 0}).empty());
}

TEST_F(PhysicsQueryTest, EqualDistancesComeInCreationOrder) {
    BoxCollider2D& first = box("First", {50, 50});
    box("Second", {3, 0});
    // Taller than the others but with its left edge at x = 2.5 as well, so all three are hit at
    // the same distance and only the creation order is left to sort them.
    box("Third", {3, 0}, {1, 3});
    // Moved into place after the others were made, and re-entered into the broadphase.
    first.transform().setLocalPosition({3, 0, 0});
    first.setEnabled(false);
    first.setEnabled(true);

    const std::vector<RaycastHit2D> hits = physics().raycastAll({0, 0}, {1, 0});
    EXPECT_THAT(names(hits), ElementsAre("First", "Second", "Third"));
    for (const RaycastHit2D& hit : hits)
        EXPECT_NEAR(hit.distance, 2.5f, tolerance);
}

TEST_F(PhysicsQueryTest, ColliderHoldingTheOriginIsAHitAtDistanceZero) {
    box("Around", {5, 0}, {2, 2});
    box("Ahead", {2, 0});
    circle("Ball", {5.5f, 0}, 1.0f);
    polygon("U", {-20, 0}, uShape());

    // The origin lies in both Around, x from 4 to 6, and Ball, x from 4.5 to 6.5. Ball comes
    // before Ahead although it was made later, because its distance of 0 counts first.
    const std::vector<RaycastHit2D> hits = physics().raycastAll({5, 0}, {-1, 0});
    EXPECT_THAT(names(hits), ElementsAre("Around", "Ball", "Ahead", "U"));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
    EXPECT_FLOAT_EQ(hits[1].distance, 0.0f);
    // With the origin inside the shape, the hit point is the origin itself and not the edge where
    // the ray leaves.
    EXPECT_NEAR(hits[0].point.x, 5.0f, tolerance);
    EXPECT_NEAR(hits[2].distance, 2.5f, tolerance);

    // In the U's notch the origin is outside: the ray meets the wall 1 away.
    const std::vector<RaycastHit2D> fromNotch = physics().raycastAll({-20, 0.5f}, {1, 0});
    // At this height the ray meets Around at x = 4 and Ball only at about 4.63, so these two are
    // now in order of distance.
    ASSERT_THAT(names(fromNotch), ElementsAre("U", "Ahead", "Around", "Ball"));
    EXPECT_NEAR(fromNotch[0].distance, 1.0f, tolerance);
    // In the U's base it is inside.
    const std::vector<RaycastHit2D> fromBase = physics().raycastAll({-20, -1.5f}, {0, 1});
    // The ray goes up from the base into the notch.
    ASSERT_THAT(names(fromBase), ElementsAre("U"));
    EXPECT_FLOAT_EQ(fromBase[0].distance, 0.0f);
    // A zero-length ray still finds what holds its origin.
    EXPECT_THAT(names(physics().raycastAll({5, 0}, {1, 0}, 0.0f)), ElementsAre("Around", "Ball"));
}

TEST_F(PhysicsQueryTest, UnlimitedRayReachesFarAndAFiniteOneStops) {
    // The left edge is at 4.5, which the finite lengths 4.4 and 4.6 straddle. Distant begins at
    // 4995, between 4994 and 4996.
    box("Near", {5, 0});
    box("Distant", {5000, 0}, {10, 10});
    box("Remote", {-50000, 0}, {10, 10});

    EXPECT_THAT(names(physics().raycastAll({0, 0}, {1, 0})), ElementsAre("Near", "Distant"));
    const std::vector<RaycastHit2D> back = physics().raycastAll({0, 0}, {-1, 0});
    ASSERT_THAT(names(back), ElementsAre("Remote"));
    // At this distance neighbouring float values are about 0.004 apart, so the usual tolerance is
    // replaced by a wider one.
    EXPECT_NEAR(back[0].distance, 49995.0f, 0.1f);

    EXPECT_THAT(names(physics().raycastAll({0, 0}, {1, 0}, 4.4f)), IsEmpty());
    EXPECT_THAT(names(physics().raycastAll({0, 0}, {1, 0}, 4.6f)), ElementsAre("Near"));
    EXPECT_THAT(names(physics().raycastAll({0, 0}, {1, 0}, 4994.0f)), ElementsAre("Near"));
    EXPECT_THAT(names(physics().raycastAll({0, 0}, {1, 0}, 4996.0f)), ElementsAre("Near", "Distant"));
    // A negative length finds nothing; it neither turns the ray round nor stands for an unlimited
    // one.
    EXPECT_THAT(names(physics().raycastAll({0, 0}, {1, 0}, -1.0f)), IsEmpty());
}

TEST_F(PhysicsQueryTest, BoundsAreTheWorldBoxOfTheShape) {
    BoxCollider2D& turned = box("Turned", {2, 3}, {2, 2});
    turned.transform().setLocalEulerAngles({0, 0, 45});
    // The queries work in the plane, but bounds carry the depth of the object, checked below as
    // -4.
    turned.transform().setLocalPosition({2, 3, -4});
    const Bounds diamond = turned.bounds();
    EXPECT_NEAR(diamond.center.x, 2.0f, tolerance);
    EXPECT_NEAR(diamond.center.y, 3.0f, tolerance);
    EXPECT_NEAR(diamond.center.z, -4.0f, tolerance);
    // A square of side 2 turned by 45 degrees is as wide as its diagonal, 2 times the root of 2.
    EXPECT_NEAR(diamond.size.x, 2.0f * std::sqrt(2.0f), tolerance);
    EXPECT_NEAR(diamond.size.y, 2.0f * std::sqrt(2.0f), tolerance);

    CircleCollider2D& ball = circle("Ball", {0, 0}, 0.5f);
    // Not followed by a refresh(): bounds() has to go by the fields and the transform as they are
    // now. Scaled by 2, the offset puts the centre at x = 2 and the radius becomes 1.
    ball.offset = {1, 0};
    ball.transform().setLocalScale({2, 1, 1});
    const Bounds round = ball.bounds();
    EXPECT_NEAR(round.min().x, 1.0f, tolerance);
    EXPECT_NEAR(round.max().x, 3.0f, tolerance);
    EXPECT_NEAR(round.min().y, -1.0f, tolerance);
    EXPECT_NEAR(round.max().y, 1.0f, tolerance);

    PolygonCollider2D& u = polygon("U", {10, 0}, uShape());
    // The outline spans x and y from -2 to 2, so at (10, 0) with this offset it reaches from 8 to
    // 12 and from -1 to 3.
    u.offset = {0, 1};
    const Bounds outline = u.bounds();
    EXPECT_NEAR(outline.min().x, 8.0f, tolerance);
    EXPECT_NEAR(outline.max().x, 12.0f, tolerance);
    EXPECT_NEAR(outline.min().y, -1.0f, tolerance);
    EXPECT_NEAR(outline.max().y, 3.0f, tolerance);

    turned.transform().setLocalScale({0, 0, 1});
    // A collider that no query can find still has bounds: they have no width and stay at the
    // object's position.
    const Bounds gone = turned.bounds();
    EXPECT_NEAR(gone.size.x, 0.0f, tolerance);
    EXPECT_NEAR(gone.center.x, 2.0f, tolerance);
}

TEST_F(PhysicsQueryTest, FitToSpriteTakesTheSpritesSizeAndCentre) {
    auto art = std::make_shared<Sprite>();
    art->pixelSize = {200, 100};
    art->pixelsPerUnit = 100.0f;
    art->pivot = {0, 0}; // bottom left: the picture lies up and right of the object

    GameObject& holder = world.create("Holder");
    holder.transform().setLocalPosition({10, 0, 0});
    auto& renderer = holder.addComponent<SpriteRenderer>();
    renderer.sprite = art;
    auto& collider = holder.addComponent<BoxCollider2D>();
    collider.fitToSprite();
    // 200 by 100 pixels at 100 to the unit make 2 by 1 units. With the pivot at the bottom left
    // the centre lies half of that away, at (1, 0.5).
    EXPECT_NEAR(collider.size.x, 2.0f, tolerance);
    EXPECT_NEAR(collider.size.y, 1.0f, tolerance);
    EXPECT_NEAR(collider.offset.x, 1.0f, tolerance);
    EXPECT_NEAR(collider.offset.y, 0.5f, tolerance);
    // Fitting refreshes the collider: the new shape is found at once.
    EXPECT_THAT(atPoint({11.9f, 0.9f}), ElementsAre("Holder"));
    // Just left of the pivot, where a box centred on the object would have been found.
    EXPECT_THAT(atPoint({9.9f, 0.5f}), IsEmpty());

    // A sliced sprite is drawn, and so fitted, at its drawn size.
    renderer.drawMode = DrawMode::Sliced;
    renderer.size = {4, 4};
    collider.fitToSprite();
    EXPECT_NEAR(collider.size.x, 4.0f, tolerance);
    // Half the drawn height of 4, since the pivot is still the bottom left corner.
    EXPECT_NEAR(collider.offset.y, 2.0f, tolerance);
    EXPECT_THAT(atPoint({13.9f, 3.9f}), ElementsAre("Holder"));

    // Without a sprite there is nothing to fit to.
    GameObject& bare = world.create("Bare");
    auto& plain = bare.addComponent<BoxCollider2D>();
    plain.size = {3, 3};
    plain.fitToSprite();
    // The size set by hand is left as it was.
    EXPECT_EQ(plain.size, Vec2(3, 3));
}

TEST_F(PhysicsQueryTest, RefreshTakesTheNewSizeOfAnEnabledCollider) {
    BoxCollider2D& growing = box("Growing", {0, 0});
    EXPECT_THAT(atPoint({1.5f, 0}), IsEmpty());
    growing.size = {4, 4};
    growing.refresh();
    EXPECT_THAT(atPoint({1.5f, 0}), ElementsAre("Growing"));
    // The corner is now at (2, 2), about 0.71 from this centre and so within 0.8.
    EXPECT_THAT(inCircle({2.5f, 2.5f}, 0.8f), ElementsAre("Growing"));
    growing.size = {1, 1};
    growing.refresh();
    EXPECT_THAT(atPoint({1.5f, 0}), IsEmpty());

    CircleCollider2D& ball = circle("Ball", {10, 0}, 0.5f);
    ball.radius = 3.0f;
    ball.offset = {0, 1};
    ball.refresh();
    // The new centre is (10, 1) and the radius 3, so the top is at y = 4.
    EXPECT_THAT(atPoint({10, 3.9f}), ElementsAre("Ball"));

    PolygonCollider2D& shape = polygon("Shape", {-10, 0}, {{0, 0}, {1, 0}, {0, 1}});
    shape.points = {{0, 0}, {6, 0}, {0, 6}};
    shape.refresh();
    // This is local (3, 2), inside the new triangle because 3 + 2 is less than 6, and well outside
    // the old one.
    EXPECT_THAT(atPoint({-7, 2}), ElementsAre("Shape"));

    // Changes made while disabled are read when it is enabled again.
    growing.setEnabled(false);
    growing.size = {10, 10};
    // Refreshing a disabled collider must not slip it back into the queries.
    growing.refresh();
    EXPECT_THAT(atPoint({4, 4}), IsEmpty());
    growing.setEnabled(true);
    EXPECT_THAT(atPoint({4, 4}), ElementsAre("Growing"));
}

TEST_F(PhysicsQueryTest, DestroyedCollidersLeaveTheQueries) {
    BoxCollider2D& doomed = box("Doomed", {0, 0});
    box("Kept", {0, 0});
    const std::size_t before = physics().colliderCount();
    // Destroys the whole object, and its collider has to leave the queries with it.
    world.engine().destroy(doomed.gameObject());
    EXPECT_THAT(atPoint({0, 0}), ElementsAre("Doomed", "Kept")); // until the end of the frame
    world.step();
    EXPECT_THAT(atPoint({0, 0}), ElementsAre("Kept"));
    // Compared with the count before, so the check does not depend on what else the world holds.
    EXPECT_EQ(physics().colliderCount(), before - 1);
}

} // namespace
