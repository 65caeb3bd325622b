/*
 * Checks how a sprite mesh is bent by bones: the placement at the first step becomes the bind
 * pose, later bone movements carry the vertices by their weights, and the result shows in world
 * vertices, bounds and the draw list. Tests using Rig fill in the mesh, call prepare() to validate
 * and normalise it, step the world to bind it, and then move the bones; posing before that step
 * would make the pose the resting state. Other tests load the mesh from scene text, write it out
 * and read it back, or expect malformed fields to be refused.
 */
#include "Near.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace testing_support;

// A mesh object away from the origin (so the bind pose is not the identity) and two loose bones.
struct Rig {
    // Members are initialised in the order they are declared, and the mesh is added to the arm, so
    // arm has to stay declared ahead of mesh. The world must outlive the rig, which holds only
    // references.
    explicit Rig(TestWorld& world)
        : arm(world.create("Arm")), upper(world.create("Upper")), fore(world.create("Fore")),
          mesh(arm.addComponent<SkinnedSpriteMesh>()) {
        arm.transform().setLocalPosition({10, 0, 0});
        upper.transform().setLocalPosition({11, 0, 0});
        fore.transform().setLocalPosition({12, 0, 0});
        // Weights name bones by their index here: 0 is the upper bone and 1 the fore bone.
        mesh.bones = {Ref<Transform>(upper.transform()), Ref<Transform>(fore.transform())};
    }

    GameObject& arm;
    GameObject& upper;
    GameObject& fore;
    SkinnedSpriteMesh& mesh;
};

// One vertex, its weights and a change to the rig made after binding. Empty weights mean that the
// vertex has no bone.
struct SkinCase {
    const char* what;
    Vec2 vertex; // in the arm's space: the arm is at (10, 0), the bones at (11, 0) and (12, 0)
    std::vector<BoneWeight> weights;
    std::function<void(Rig&)> pose;
    Vec2 expected; // world
    // Comes last with a default, so a case that has both bones can leave it out.
    bool withoutFirstBone = false;
};

const SkinCase skinCases[] = {
    {"a quarter turn of its bone turns the vertex about the bone",
     {2, 0},
     {{0, 1}},
     [](Rig& rig) {
         // The vertex starts at world (12, 0), one unit to the right of the bone at (11, 0).
         // Turned by 90 degrees that offset points up, giving (11, 1).
         rig.upper.transform().setLocalEulerAngles({0, 0, 90});
     },
     {11, 1}},
    {"the vertex on the bone stays where it is",
     {1, 0},
     {{0, 1}},
     [](Rig& rig) {
         // The offset from the bone is zero here, so the turn has nothing to move.
         rig.upper.transform().setLocalEulerAngles({0, 0, 90});
     },
     {11, 0}},
    {"half to each of two bones: the midpoint of where each carries it",
     {2, 0},
     {{0, 3}, {1, 3}},
     [](Rig& rig) {
         // Equal weights of 3 count as one half each. The upper bone leaves the vertex at (12, 0),
         // the fore bone takes it to (12, 2), and the mean is (12, 1).
         rig.fore.transform().setLocalPosition({12, 2, 0});
     },
     {12, 1}},
    {"weights are shares: one to three",
     {2, 0},
     {{0, 1}, {1, 3}},
     [](Rig& rig) {
         // Weights 1 and 3 become shares of 0.25 and 0.75, so the height is 0.25 * 0 + 0.75 * 4 =
         // 3.
         rig.fore.transform().setLocalPosition({12, 4, 0});
     },
     {12, 3}},
    {"a moved bone moves the vertex",
     {2, 0},
     {{0, 1}},
     [](Rig& rig) {
         rig.upper.transform().setLocalPosition({11, 3, 0});
     },
     {12, 3}},
    {"a scaled bone scales the vertex's distance from it",
     {2, 0},
     {{0, 1}},
     [](Rig& rig) {
         // The scale works from the bone's position and not from the origin: an offset of 1
         // becomes 2, so x is 11 + 2 = 13.
         rig.upper.transform().setLocalScale({2, 2, 1});
     },
     {13, 0}},
    {"an unweighted vertex follows the mesh object",
     {2, 0},
     {},
     [](Rig& rig) {
         // Both the arm and a bone move, to show which one counts: the vertex rises by the arm's 5
         // and the bone's turn has no effect on it.
         rig.arm.transform().setLocalPosition({10, 5, 0});
         rig.upper.transform().setLocalEulerAngles({0, 0, 90});
     },
     {12, 5}},
    {"a weighted vertex ignores the mesh object's move",
     {2, 0},
     {{0, 1}},
     [](Rig& rig) {
         // The vertex stays at its bound place, since its only bone has not moved. Adding the
         // arm's move on top would give (12, 5).
         rig.arm.transform().setLocalPosition({10, 5, 0});
     },
     {12, 0}},
    {"a destroyed bone's share follows the mesh object",
     {2, 0},
     {{0, 1}, {1, 1}},
     [](Rig& rig) {
         // The fore bone carries the vertex to height 2 and the arm to height 4. With the upper
         // bone gone its half goes to the arm, so the result is (2 + 4) / 2 = 3.
         rig.fore.transform().setLocalPosition({12, 2, 0});
         rig.arm.transform().setLocalPosition({10, 4, 0});
         rig.upper.engine().destroy(rig.upper);
     },
     {12, 3}},
    {"a bone never set follows the mesh object",
     {2, 0},
     {{0, 1}},
     [](Rig& rig) {
         // The arm and the unset bone's object move by different amounts, so 4 shows that the arm
         // was followed and 9 would show the bone.
         rig.arm.transform().setLocalPosition({10, 4, 0});
         rig.upper.transform().setLocalPosition({11, 9, 0});
     },
     {12, 4},
     true},
};

TEST(SkinnedSpriteMeshTest, VerticesFollowTheirBonesFromTheBindPose) {
    for (const SkinCase& c : skinCases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps moved or destroyed bones from reaching the next one.
        TestWorld world;
        Rig rig(world);
        if (c.withoutFirstBone)
            rig.mesh.bones[0] = nullptr;
        rig.mesh.vertices = {c.vertex};
        rig.mesh.weights = {c.weights};
        // A false result means that the mesh was accepted. The vertices and weights must be in
        // place by then, as this call turns weights into shares.
        ASSERT_FALSE(rig.mesh.prepare());
        world.step(); // starts the mesh: the bones' present placement is the bind pose
        // Before a pose is applied, skinning must leave the vertex where the arm alone would put
        // it.
        expectNear(Vec2(rig.mesh.worldVertices()[0]), Vec2(10, 0) + c.vertex, "at the bind pose");
        c.pose(rig);
        // Lets a destruction requested by the pose take effect before the vertices are read.
        world.step();
        expectNear(Vec2(rig.mesh.worldVertices()[0]), c.expected, "posed");
        // A box around one vertex has its centre on that vertex, so this compares the bounds with
        // the skinned position rather than the resting one.
        expectNear(Vec2(rig.mesh.bounds().center), c.expected, "the bounds of one vertex");
    }
}

TEST(SkinnedSpriteMeshTest, BoundsAreTheBoxOfTheBentMesh) {
    TestWorld world;
    Rig rig(world);
    // A bar from x 0 to 2 (arm space), its right end held by the bone at x 1.
    rig.mesh.vertices = {{0, 0}, {0, 1}, {2, 0}, {2, 1}};
    // The left end has no weights and follows the arm; the right end belongs wholly to the first
    // bone.
    rig.mesh.weights = {{}, {}, {{0, 1}}, {{0, 1}}};
    ASSERT_FALSE(rig.mesh.prepare());
    world.step();
    Bounds bounds = rig.mesh.bounds();
    // In world space the bar runs from x 10 to 12 and from y 0 to 1.
    expectNear(Vec2(bounds.center), {11, 0.5f}, "straight");
    expectNear(Vec2(bounds.size), {2, 1}, "straight");
    rig.upper.transform().setLocalEulerAngles({0, 0, 90});
    // Read without a step in between, so the bounds have to follow the bones as they stand now.
    // The right end turns about (11, 0): (12, 0) goes to (11, 1) and (12, 1) to (10, 1). With the
    // left end at x 10 the box is 10 to 11 by 0 to 1.
    bounds = rig.mesh.bounds();
    expectNear(Vec2(bounds.center), {10.5f, 0.5f}, "bent up");
    expectNear(Vec2(bounds.size), {1, 1}, "bent up");
}

TEST(SkinnedSpriteMeshTest, AGridIsLaidOverTheSpriteAndWeightsBecomeShares) {
    TestWorld world;
    Rig rig(world);
    auto sprite = std::make_shared<Sprite>();
    sprite->pixelSize = {200, 100};
    sprite->pivot = {0.25f, 0.5f};
    rig.mesh.sprite = sprite;
    // Two columns and one row give 3 * 2 = 6 vertices and two triangles a cell, 4 in all.
    rig.mesh.grid = {2, 1};
    ASSERT_FALSE(rig.mesh.prepare());
    ASSERT_EQ(rig.mesh.vertices.size(), 6u);
    // The picture measures 2 by 1 units. A pivot a quarter of the way across puts 0.5 units to its
    // left and 1.5 to its right; halfway up splits the height into -0.5 and 0.5.
    expectNear(rig.mesh.vertices.front(), {-0.5f, -0.5f}, "bottom left");
    expectNear(rig.mesh.vertices.back(), {1.5f, 0.5f}, "top right");
    // Vertices go left to right in rows from the bottom, so index 4 is the middle of the top row.
    // In the mesh's own coordinates v is 1 at the top.
    expectNear(rig.mesh.uvs[4], {0.5f, 1}, "top middle");
    EXPECT_EQ(rig.mesh.triangles.size(), 4u);
    EXPECT_EQ(rig.mesh.bounds().size, Vec3(2, 1, 0));

    rig.mesh.vertices = {{0, 0}};
    // Six uvs and triangles that point at six vertices would no longer fit the single vertex set
    // above.
    rig.mesh.uvs.clear();
    rig.mesh.triangles.clear();
    rig.mesh.weights = {{{0, 2}, {1, 6}}};
    ASSERT_FALSE(rig.mesh.prepare());
    // The weights 2 and 6 add up to 8, so they are stored as 2/8 and 6/8.
    EXPECT_FLOAT_EQ(rig.mesh.weights[0][0].weight, 0.25f);
    EXPECT_FLOAT_EQ(rig.mesh.weights[0][1].weight, 0.75f);
}

// At 200 x 100 pixels and an orthographic size of 5 a world unit is 10 pixels, with (0, 0) at
// pixel (100, 50).
Vec2 pixel(Vec2 world) {
    // Pixel y grows upwards like world y, so nothing is flipped: the arm's origin at (-2, 0)
    // becomes (80, 50).
    return world * 10.0f + Vec2(100, 50);
}

// An arm at (-2, 0) along x from 0 to 2, bent at x 1: the upper arm holds the left end, the
// forearm the right end, the middle follows both.
const char* armScene = R"({"objects": [
    {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "orthographicSize": 5}]},
    {"name": "Back", "components": [{"type": "SpriteRenderer", "sprite": "art/items/egg.svg"}]},
    {"name": "Front", "components": [{"type": "SpriteRenderer", "sprite": "art/items/apple.svg", "sortingOrder": 10}]},
    {"name": "Arm", "transform": {"position": [-2, 0]},
     "components": [{"type": "SkinnedSpriteMesh", "sprite": "art/items/carrot.svg", "sortingOrder": 5,
                     "color": "#ff000080",
                     "vertices": [[0, -0.25], [0, 0.25], [1, -0.25], [1, 0.25], [2, -0.25], [2, 0.25]],
                     "uvs": [[0, 0], [0, 1], [0.5, 0], [0.5, 1], [1, 0], [1, 1]],
                     "triangles": [[0, 2, 3], [0, 3, 1], [2, 4, 5], [2, 5, 3]],
                     "bones": ["#upper", "#fore"],
                     "weights": [[[0, 1]], [[0, 1]], [[0, 1], [1, 1]], [[0, 1], [1, 1]], [[1, 1]], [[1, 1]]]}],
     "children": [{"id": "upper", "name": "Upper",
                   "children": [{"id": "fore", "name": "Fore", "transform": {"position": [1, 0]}}]}]}
]})";

TEST(SkinnedSpriteMeshTest, AnArmFromASceneFileIsDrawnBentInItsPlaceInTheDrawList) {
    TestWorld world;
    world.engine().screen() = {200, 100};
    world.openSceneText(armScene);
    // Binds the mesh to the straight arm. Without this step the turn below would be part of the
    // bind pose and the arm would be drawn unbent.
    world.step();
    auto& mesh = *world.find("Arm")->getComponent<SkinnedSpriteMesh>();
    // The fore bone sits at world (-1, 0), at the arm's middle. The list is built with no further
    // step, so drawing must use the bones' current placement.
    world.find("Arm/Upper/Fore")->transform().setLocalEulerAngles({0, 0, 90});

    DrawList list;
    buildDrawList(world.engine(), list);
    ASSERT_EQ(list.commands.size(), 3u);
    // Orders 0, 5 and 10 put the arm between the two sprites.
    const DrawCommand& arm = list.commands[1];
    EXPECT_EQ(arm.sprite, mesh.sprite.get());
    ASSERT_EQ(arm.vertexCount, 12u);
    EXPECT_EQ(list.commands[0].sprite->art, "art/items/egg.svg");
    EXPECT_EQ(list.commands[2].sprite->art, "art/items/apple.svg");
    // The third triangle, [2, 4, 5]: the elbow halfway between the arms, the hand turned up.
    const DrawVertex* third = &list.vertices[arm.firstVertex + 6];
    // The resting corner is (1, -0.25) from the arm. The upper bone leaves it there and the fore
    // bone turns it to (1.25, 0); the average is (1.125, -0.125).
    expectNear(third[0].position, pixel({-2 + 1.125f, -0.125f}), "the elbow's lower corner");
    // This corner lies (1, -0.25) from the fore bone, which a quarter turn makes (0.25, 1). Adding
    // the bone's x of 1 gives (1.25, 1).
    expectNear(third[1].position, pixel({-2 + 1.25f, 1}), "the hand's lower corner");
    expectNear(third[2].position, pixel({-2 + 0.75f, 1}), "the hand's upper corner");
    // The scene file gives this vertex v 0 at the bottom, while the draw list counts v from the
    // top, so it comes out as 1.
    expectNear(third[0].uv, {0.5f, 1}, "uv from the top left of the picture");
    expectNear(third[2].uv, {1, 0}, "uv from the top left of the picture");
    // The alpha byte 80 in hexadecimal is 128 of 255.
    EXPECT_EQ(third[1].color, (Color{1, 0, 0, 128.0f / 255.0f}));

    // Picked up: on the drag layer the arm is drawn over everything, its order kept.
    mesh.setSortingLayerName("Drag_Layer");
    // Refills the same list, so the arm reference and the third pointer taken from its old
    // contents must not be used from here on.
    buildDrawList(world.engine(), list);
    ASSERT_EQ(list.commands.size(), 3u);
    // Last place, after the sprite with order 10, although the arm's own order is still 5.
    EXPECT_EQ(list.commands[2].sprite, mesh.sprite.get());
    EXPECT_EQ(list.commands[2].vertexCount, 12u);
    EXPECT_EQ(mesh.sortingOrder, 5);
}

TEST(SkinnedSpriteMeshTest, WithoutVerticesItIsDrawnAsItsSprite) {
    TestWorld world;
    world.engine().screen() = {200, 100};
    world.openSceneText(R"({"objects": [
        {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "orthographicSize": 5}]},
        {"name": "Arm", "components": [{"type": "SkinnedSpriteMesh", "sprite": "art/items/carrot.svg"}]}]})");
    world.step();
    const auto& mesh = *world.find("Arm")->getComponent<SkinnedSpriteMesh>();
    DrawList list;
    buildDrawList(world.engine(), list);
    ASSERT_EQ(list.commands.size(), 1u);
    // A plain sprite is one quad, two triangles of three vertices.
    EXPECT_EQ(list.commands[0].vertexCount, 6u);
    const Vec2 half = mesh.sprite->worldSize() * 0.5f;
    expectNear(Vec2(mesh.bounds().size), half * 2.0f, "the sprite's size");
    // The object is at the origin and the picture is centred on it, so the first corner is half
    // the size to the left and below.
    expectNear(list.vertices[0].position, pixel(-half), "bottom left");
}

TEST(SkinnedSpriteMeshTest, WhatTheDumpWritesReadsBackToTheSameMesh) {
    TestWorld world;
    world.openSceneText(R"({"objects": [{"name": "Arm", "children": [{"id": "bone", "name": "Bone"}],
        "components": [{"type": "SkinnedSpriteMesh", "sprite": "art/items/carrot.svg", "grid": [2, 1],
                        "bones": ["#bone"], "weights": [[[0, 2]], [], [[0, 1], [0, 3]]]}]}]})");
    const auto& mesh = *world.find("Arm")->getComponent<SkinnedSpriteMesh>();
    const WriteContext writing{world.engine().project(), world.registry()};
    Json component = {{"type", "SkinnedSpriteMesh"}};
    // Writes the component through the registry's field list, so a field registered later is taken
    // into the round trip without a change here.
    for (const FieldInfo* field : world.registry().find("SkinnedSpriteMesh")->allFields())
        component[field->name] = field->write(mesh, writing);
    // The grid is laid out once: what is written is its vertices.
    EXPECT_EQ(component["grid"], Json::parse("[0, 0]"));
    // A lone weight of 2 becomes the full share. The last entry names bone 0 twice, and the two
    // shares stay separate instead of being merged. Three entries for six vertices are allowed;
    // the rest have no bones.
    EXPECT_EQ(component["weights"], Json::parse("[[[0, 1]], [], [[0, 0.25], [0, 0.75]]]"));
    // Copies, so the comparison does not depend on the first mesh once another scene has been
    // opened.
    const auto vertices = mesh.vertices;
    const auto uvs = mesh.uvs;
    const auto triangles = mesh.triangles;

    // The copy gets its own child with the id "bone", so that the bone written with the component
    // has something to refer to under the new object.
    const Json copy = {{"name", "Copy"},
                       {"components", Json::array({component})},
                       {"children", Json::array({{{"id", "bone"}, {"name", "Bone"}}})}};
    world.openSceneText(Json{{"objects", Json::array({copy})}}.dump(), "copy.json");
    const auto& read = *world.find("Copy")->getComponent<SkinnedSpriteMesh>();
    // Exact equality: the coordinates must survive being written as text and parsed again.
    EXPECT_EQ(read.vertices, vertices);
    EXPECT_EQ(read.uvs, uvs);
    EXPECT_EQ(read.triangles, triangles);
    ASSERT_EQ(read.weights.size(), 3u);
    ASSERT_EQ(read.weights[2].size(), 2u);
    EXPECT_FLOAT_EQ(read.weights[2][1].weight, 0.75f);
    ASSERT_EQ(read.bones.size(), 1u);
    // Compares addresses, so the bone must be the copy's own child and not merely one with the
    // same name.
    EXPECT_EQ(read.bones[0].get(), &world.find("Copy/Bone")->transform());
}

struct BadMesh {
    const char* what;
    // Pasted as it stands into the component's JSON after a comma, so it must neither begin nor
    // end with one.
    const char* fields; // of the mesh component
    const char* field;  // named in the message
    const char* problem;
};

// Indices in the messages count from 0. Weights of 2 and -1 are refused although their sum is
// positive, so the sign is checked apart from the total; a total of 0 could not be divided into
// shares. An empty weight entry is no error, as the case with a bone past the bones shows by
// blaming the second vertex.
const BadMesh badMeshes[] = {
    {.what = "a triangle past the vertices",
     .fields = R"("vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [[0, 1, 2], [0, 1, 3]])",
     .field = "triangles[1]",
     .problem = "vertex 3 is not one of the 3 vertices"},
    {.what = "a negative index",
     .fields = R"("vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [[0, -1, 2]])",
     .field = "triangles[0]",
     .problem = "vertex -1"},
    {.what = "a triangle of two corners",
     .fields = R"("vertices": [[0, 0], [1, 0]], "triangles": [[0, 1]])",
     .field = "triangles[0]",
     .problem = "expected an array of 3, found 2 entries"},
    {.what = "more uvs than vertices",
     .fields = R"("vertices": [[0, 0]], "uvs": [[0, 0], [1, 1]])",
     .field = "uvs",
     .problem = "has 2 entries for 1"},
    {.what = "more weights than vertices",
     .fields = R"("vertices": [[0, 0]], "bones": ["#bone"], "weights": [[[0, 1]], [[0, 1]]])",
     .field = "weights",
     .problem = "has 2 entries for 1"},
    {.what = "a bone past the bones",
     .fields = R"("vertices": [[0, 0], [1, 0]], "bones": ["#bone"], "weights": [[], [[1, 1]]])",
     .field = "weights[1]",
     .problem = "bone 1 is not one of the 1 bones"},
    {.what = "weights adding up to nothing",
     .fields = R"("vertices": [[0, 0]], "bones": ["#bone"], "weights": [[[0, 0]]])",
     .field = "weights[0]",
     .problem = "add up to more than 0"},
    {.what = "a negative weight",
     .fields = R"("vertices": [[0, 0]], "bones": ["#bone"], "weights": [[[0, 2], [0, -1]]])",
     .field = "weights[0]",
     .problem = "below 0"},
    {.what = "five bones on a vertex",
     .fields = R"("vertices": [[0, 0]], "bones": ["#bone", "#bone", "#bone", "#bone", "#bone"],
        "weights": [[[0, 1], [1, 1], [2, 1], [3, 1], [4, 1]]])",
     .field = "weights[0]",
     .problem = "has 5 bones; a vertex follows at most 4"},
    {.what = "a weight without its bone",
     .fields = R"("vertices": [[0, 0]], "bones": ["#bone"], "weights": [[[1]]])",
     .field = "weights[0][0]",
     .problem = "expected [bone index, weight]"},
    {.what = "a bone that is not there",
     .fields = R"("vertices": [[0, 0]], "bones": ["#nobody"])",
     .field = "bones[0]",
     .problem = "nobody"},
    {.what = "a grid and vertices",
     .fields = R"("grid": [2, 1], "vertices": [[0, 0]])",
     .field = "grid",
     .problem = "either a grid or those"},
    {.what = "a grid without columns",
     .fields = R"("grid": [0, 3])",
     .field = "grid",
     .problem = "needs 1 to 100 columns and rows, found [0, 3]"},
    {.what = "a grid too fine",
     .fields = R"("grid": [1, 5000])",
     .field = "grid",
     .problem = "needs 1 to 100"},
};

TEST(SkinnedSpriteMeshTest, ABadMeshFailsTheLoadNamingTheField) {
    for (const BadMesh& c : badMeshes) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        // The child with the id "bone" is there in each case, so references to it resolve and the
        // load fails for the reason under test.
        const std::string scene = std::string(R"({"objects": [{"name": "Arm", "components": [
            {"type": "SkinnedSpriteMesh", "sprite": "art/items/carrot.svg", )") +
                                  c.fields + R"(}], "children": [{"id": "bone", "name": "Bone"}]}]})";
        try {
            world.openSceneText(scene, "arm.json");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("arm.json"), std::string::npos) << message;
            EXPECT_NE(message.find("object \"Arm\""), std::string::npos) << message;
            // Both quotes are part of the search, so "weights[0]" is not satisfied by a message
            // about "weights[0][0]".
            EXPECT_NE(message.find("field \"" + std::string(c.field) + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
            // The message has to stay on a single line.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
        // A failed load leaves no half-built object behind in the world.
        EXPECT_EQ(world.find("Arm"), nullptr);
    }
}

} // namespace
