/*
 * Builds polyline objects in a test world, turns the frame into a draw list and compares the
 * resulting triangles, colours, texture coordinates, bounds and log lines with worked-out values.
 * The fixture owns one world and one draw list; a test adds a line through addLine(), and draw()
 * or drawnVertices() refills the list, whose commands can then be inspected. Tests that loop over
 * drawn lines destroy the line and step the world before the next one, because the draw list
 * covers whatever is in the world. The last two tests load lines from scene text, once
 * successfully and once with gradients that must be refused.
 */
#include "PolylineScene.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/content/ContentError.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::HasSubstr;

// Serves pixels, colour channels, texture coordinates and world units alike. It is also the
// distance below which distinctCorners() takes two vertices for one.
constexpr float polylineTolerance = 1e-3f;
// Both colours are opaque, so a drawn alpha below 1 can come only from a gradient's alpha keys.
const Color startRed{1, 0, 0, 1}, endBlue{0, 0, 1, 1};

class PolylineRendererTest : public ::testing::Test {
protected:
    // The expected values in these tests rest on this screen: world (0, 0) is pixel (100, 50) and
    // one unit is 50 pixels, so x -1 lands at 50 and x 1 at 150. Pixel y grows upwards.
    PolylineRendererTest() { useSmallScreen(world); }

    // The default width of 0.2 units is 10 pixels, 5 on either side of the line. The component
    // belongs to the world, so the reference is good only until its object is destroyed.
    PolylineRenderer& addLine(const std::vector<Vec3>& positions, float startWidth = 0.2f,
                              float endWidth = 0.2f) {
        return addPolyline(world, positions, startWidth, endWidth);
    }

    // Rebuilds the shared list on each call. The returned reference always names the same list, so
    // a later draw changes what an earlier caller sees.
    const DrawList& draw() {
        buildDrawList(world.engine(), list);
        return list;
    }

    // The draw list's vertices, all of them from triangle commands.
    std::vector<DrawVertex> drawnVertices() {
        draw();
        std::vector<DrawVertex> vertices;
        // A command holds a range into the shared vertex array, not vertices of its own. Copying
        // the ranges in command order gives a flat sequence where three consecutive entries are
        // one triangle, which covered() relies on.
        for (const DrawCommand& command : list.commands)
            vertices.insert(vertices.end(), list.vertices.begin() + command.firstVertex,
                            list.vertices.begin() + command.firstVertex + command.vertexCount);
        return vertices;
    }

    // Some drawn triangle holds this screen point.
    bool covered(Vec2 point) {
        // Draws afresh, so the answer reflects the world as it is at the call.
        const std::vector<DrawVertex> vertices = drawnVertices();
        // The sign of the cross product tells on which side of the edge from a to b the point p
        // lies; zero means on the edge's line.
        auto side = [](Vec2 a, Vec2 b, Vec2 p) {
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        // A point is inside when it is on the same side of the three edges. Both signs are
        // accepted because the triangles may wind either way, and zero counts as inside, so a
        // point on an edge is covered.
        for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
            const Vec2 a = vertices[i].position, b = vertices[i + 1].position, c = vertices[i + 2].position;
            const float ab = side(a, b, point), bc = side(b, c, point), ca = side(c, a, point);
            if ((ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0))
                return true;
        }
        return false;
    }

    TestWorld world;
    // Keeps the result of the latest draw, so a test can look at the commands behind the vertices
    // it has just checked.
    DrawList list;
};

// Reduces a triangle list to its separate corner points. The two triangles of a quad share two
// corners and neighbouring quads share a pair, so one segment's six vertices come out as four
// corners.
std::vector<Vec2> distinctCorners(const std::vector<DrawVertex>& vertices) {
    std::vector<Vec2> corners;
    for (const DrawVertex& vertex : vertices)
        if (std::none_of(corners.begin(), corners.end(),
                         [&](Vec2 seen) { return glm::distance(seen, vertex.position) < polylineTolerance; }))
            corners.push_back(vertex.position);
    // A fixed order makes the result independent of the order in which triangles are emitted; the
    // corners of a GeometryCase must be listed the same way.
    std::sort(corners.begin(), corners.end(),
              [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return corners;
}

// Widths are in world units while the corners are in pixels. An empty corner list means that
// nothing may be drawn.
struct GeometryCase {
    const char* what;
    std::vector<Vec3> positions;
    float startWidth, endWidth;
    std::vector<Vec2> corners; // screen pixels, by x then y
};

// At 50 pixels a unit, a width of 0.2 at y 0 spans 45 to 55 and 0.1 spans 47.5 to 52.5. In the
// case about length, the middle vertex is 1.5 of 2 units along, so its width is 0.4 * (1 - 0.75) =
// 0.1; counting vertices would give 0.2. Its end width of 0 closes the line in a single corner.
// The mitred corner at pixel (125, 25) has its outer point at (130, 20) and its inner one at (120,
// 30).
const GeometryCase geometryCases[] = {
    {.what = "a straight line narrowing from 0.2 to 0.1",
     .positions = {{-1, 0, 0}, {1, 0, 0}},
     .startWidth = 0.2f,
     .endWidth = 0.1f,
     .corners = {{50, 45}, {50, 55}, {150, 47.5f}, {150, 52.5f}}},
    {.what = "a straight line with a vertex in the middle",
     .positions = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}},
     .startWidth = 0.2f,
     .endWidth = 0.2f,
     .corners = {{50, 45}, {50, 55}, {100, 45}, {100, 55}, {150, 45}, {150, 55}}},
    {.what = "a right angle meets in one mitred corner",
     .positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
     .startWidth = 0.2f,
     .endWidth = 0.2f,
     .corners = {{75, 20}, {75, 30}, {120, 30}, {120, 75}, {130, 20}, {130, 75}}},
    {.what = "the width follows the length, not the vertex count",
     .positions = {{-1, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}},
     .startWidth = 0.4f,
     .endWidth = 0.0f,
     .corners = {{50, 40}, {50, 60}, {125, 47.5f}, {125, 52.5f}, {150, 50}}},
    {.what = "a vertex given twice counts once",
     .positions = {{-1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
     .startWidth = 0.2f,
     .endWidth = 0.1f,
     .corners = {{50, 45}, {50, 55}, {150, 47.5f}, {150, 52.5f}}},
    {.what = "no vertices", .positions = {}, .startWidth = 0.2f, .endWidth = 0.2f, .corners = {}},
    {.what = "one vertex",
     .positions = {{0.5f, 0.5f, 0}},
     .startWidth = 0.2f,
     .endWidth = 0.2f,
     .corners = {}},
    {.what = "every vertex at one place",
     .positions = {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
     .startWidth = 0.2f,
     .endWidth = 0.2f,
     .corners = {}},
    {.what = "no width",
     .positions = {{-1, 0, 0}, {1, 0, 0}},
     .startWidth = 0.0f,
     .endWidth = 0.0f,
     .corners = {}},
    {.what = "a vertex that is not a number",
     .positions = {{-1, 0, 0}, {std::nanf(""), 0, 0}, {1, 0, 0}},
     .startWidth = 0.2f,
     .endWidth = 0.2f,
     .corners = {}},
};

TEST_F(PolylineRendererTest, TheLineIsDrawnAsQuadsOfItsWidthAcrossEachSegment) {
    for (const GeometryCase& c : geometryCases) {
        SCOPED_TRACE(c.what);
        PolylineRenderer& line = addLine(c.positions, c.startWidth, c.endWidth);
        const std::vector<DrawVertex> vertices = drawnVertices();
        EXPECT_EQ(vertices.size() % 3, 0u);
        const std::vector<Vec2> corners = distinctCorners(vertices);
        // Stops the test on a mismatch, since the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(corners.size(), c.corners.size());
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_NEAR(corners[i].x, c.corners[i].x, polylineTolerance) << "corner " << i;
            EXPECT_NEAR(corners[i].y, c.corners[i].y, polylineTolerance) << "corner " << i;
        }
        // The line has to be gone before the next case is drawn, or its corners would be counted
        // there too.
        world.engine().destroy(line.gameObject());
        world.step();
    }
}

TEST_F(PolylineRendererTest, EachCornerHasTheGradientsColourWhereItIsAlongTheLine) {
    PolylineRenderer& line = addLine({{-1, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}});
    // The blue key has alpha 1 but the alpha key at the end says 0.5, and the checks below expect
    // 0.5: opacity comes from the alpha keys alone.
    line.colorGradient.setKeys({{0, startRed}, {1, endBlue}}, {{0, 1}, {1, 0.5f}});
    for (const DrawVertex& vertex : drawnVertices()) {
        // Recovers the share of the length from the pixel, as the line runs from 50 to 150. The
        // middle vertex at x 0.5 is pixel 125, so 0.75 along: red 0.25, blue 0.75, alpha 0.625.
        // Spacing the colours by vertex index would give 0.5 there.
        const float along = (vertex.position.x - 50.0f) / 100.0f;
        SCOPED_TRACE(along);
        EXPECT_NEAR(vertex.color.r, 1.0f - along, polylineTolerance);
        EXPECT_NEAR(vertex.color.b, along, polylineTolerance);
        EXPECT_NEAR(vertex.color.a, 1.0f - 0.5f * along, polylineTolerance);
        EXPECT_NEAR(vertex.uv.x, along, polylineTolerance);
    }
    // The list still holds the draw made by drawnVertices() above. One command shows that the two
    // segments are drawn together.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].sprite, nullptr) << "without a material the line is flat colour";
}

TEST_F(PolylineRendererTest, AMaterialIsStretchedAlongTheLineAndAcrossItsWidth) {
    auto picture = std::make_shared<Sprite>();
    picture->pixelSize = {64, 8};
    PolylineRenderer& line = addLine({{-1, 0, 0}, {1, 0, 0}}, 0.4f, 0.4f);
    line.material = picture;
    for (const DrawVertex& vertex : drawnVertices()) {
        // The picture spans the length once, from 0 to 1, whatever its own width of 64 pixels.
        EXPECT_NEAR(vertex.uv.x, (vertex.position.x - 50.0f) / 100.0f, polylineTolerance);
        // The line runs to the right, so its left side is the upper one, above pixel 50. There v
        // is 0, the top row of the picture.
        EXPECT_EQ(vertex.uv.y, vertex.position.y > 50.0f ? 0.0f : 1.0f) << "the picture's top on the left";
    }
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].sprite, picture.get());
    // A width of 0.4 is 20 pixels on screen and the picture is 8 pixels high, which gives a scale
    // of 2.5.
    EXPECT_NEAR(list.commands[0].pictureScale, 20.0f / 8.0f, polylineTolerance)
        << "the line is 20 pixels wide";
}

// Each point lies in the gap that two plain quads would leave on the outside of the turn; a line
// that doubles back still draws, finite.
TEST_F(PolylineRendererTest, TurnsAreFilledOnTheirOutside) {
    struct Case {
        const char* what;
        std::vector<Vec3> positions;
        Vec2 outside; // screen pixels
    };
    // The right angle turns at pixel (125, 25), where the plain quads stop at x 125 and start at y
    // 25, so (129, 21) is in neither. A bevel from (125, 20) to (130, 25) would miss it as well;
    // the full mitre is needed. The sharp turns are probed just a quarter pixel beyond their
    // vertex at 125. Doubling back has its point on the line itself, since there it only matters
    // that something is drawn.
    const Case cases[] = {
        {"a right angle", {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}, {129, 21}},
        {"a gentle bend", {{-1, 0, 0}, {0, 0, 0}, {1, 0.3f, 0}}, {100.5f, 45.1f}},
        {"a sharp turn left", {{-1, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0.2f, 0}}, {125.25f, 50}},
        {"a sharp turn right", {{-1, 0, 0}, {0.5f, 0, 0}, {-0.5f, -0.2f, 0}}, {125.25f, 50}},
        {"doubling back", {{-1, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}}, {112.5f, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PolylineRenderer& line = addLine(c.positions);
        EXPECT_TRUE(covered(c.outside));
        for (const DrawVertex& vertex : drawnVertices())
            EXPECT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));
        world.engine().destroy(line.gameObject());
        world.step();
    }
}

TEST_F(PolylineRendererTest, FarAndCloselyPackedVerticesStayFinite) {
    const float huge = std::numeric_limits<float>::max();
    // The first two lines overflow float when a length is squared, or even when two positions are
    // subtracted; squares of 1e-30 underflow to zero, so a naive normalisation would divide by
    // zero. The last line has an infinite position to begin with.
    const std::vector<std::vector<Vec3>> lines = {
        {{-1e30f, 0, 0}, {1e30f, 1e30f, 0}, {0, -1e30f, 0}},
        {{-huge, -huge, 0}, {huge, huge, 0}, {huge, -huge, 0}},
        {{0, 0, 0}, {1e-30f, 0, 0}, {1e-30f, 1e-30f, 0}, {0, 1e-38f, 0}},
        {{0, 0, 0}, {std::numeric_limits<float>::infinity(), 0, 0}},
    };
    for (const auto& positions : lines) {
        PolylineRenderer& line = addLine(positions);
        // Drawing nothing is an acceptable outcome here: the checks apply to whatever vertices
        // come out.
        for (const DrawVertex& vertex : drawnVertices()) {
            EXPECT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));
            EXPECT_TRUE(std::isfinite(vertex.color.r) && std::isfinite(vertex.color.a));
            EXPECT_TRUE(std::isfinite(vertex.uv.x) && std::isfinite(vertex.uv.y));
        }
        world.engine().destroy(line.gameObject());
        world.step();
    }
}

TEST_F(PolylineRendererTest, BoundsAreTheVerticesGrownByHalfTheWiderWidth) {
    // The wider width is the end's 0.6, so x and y grow by 0.3: x from 0 - 0.3 to 2 + 0.3 and y
    // from 0 - 0.3 to 3 + 0.3. Depth keeps the plain range of the vertices, 1 to 3.
    PolylineRenderer& line = addLine({{0, 0, 1}, {2, 1, 3}, {1, 3, 2}}, 0.2f, 0.6f);
    const Bounds bounds = line.bounds();
    EXPECT_NEAR(bounds.min().x, -0.3f, polylineTolerance);
    EXPECT_NEAR(bounds.min().y, -0.3f, polylineTolerance);
    EXPECT_NEAR(bounds.max().x, 2.3f, polylineTolerance);
    EXPECT_NEAR(bounds.max().y, 3.3f, polylineTolerance);
    EXPECT_NEAR(bounds.min().z, 1.0f, polylineTolerance);
    EXPECT_NEAR(bounds.max().z, 3.0f, polylineTolerance);

    // With no vertices to enclose, the bounds shrink to a point at the object's own position
    // rather than at the origin.
    PolylineRenderer& empty = addLine({});
    empty.transform().setLocalPosition({4, 5, 6});
    EXPECT_EQ(empty.bounds().center, Vec3(4, 5, 6));
    EXPECT_EQ(empty.bounds().size, Vec3(0));
}

TEST_F(PolylineRendererTest, OffTheScreenNothingIsDrawn) {
    // These vertices would land at pixels 350 to 400 across. The line must be left out as a whole,
    // without even an empty command.
    addLine({{5, 0, 0}, {6, 1, 0}});
    EXPECT_TRUE(draw().commands.empty());
}

TEST_F(PolylineRendererTest, VerticesAreSetByCountAndIndex) {
    PolylineRenderer& line = addLine({});
    // Growing the count fills the new places with zero vectors.
    line.setPositionCount(3);
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.position(2), Vec3(0));
    line.setPosition(1, {1, 2, 3});
    EXPECT_EQ(line.position(1), Vec3(1, 2, 3));
    line.setPositionCount(2);
    EXPECT_EQ(line.position(1), Vec3(1, 2, 3)) << "shrinking keeps the first vertices";
    EXPECT_TRUE(world.log().lines.empty());

    // The count is 2 by now, so index 2 is the first one past the end. Bad indices neither grow
    // the line nor throw: writes are dropped, reads give zero, and each of the three calls logs
    // one warning naming the object.
    line.setPosition(2, {9, 9, 9});
    line.setPosition(-1, {9, 9, 9});
    EXPECT_EQ(line.position(5), Vec3(0));
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_EQ(world.log().lines.size(), 3u);
    for (const LogLine& logged : world.log().lines) {
        EXPECT_EQ(logged.level, LogLevel::Warning);
        EXPECT_THAT(logged.text, HasSubstr("\"Thread\""));
    }
    // A negative count is taken as 0.
    line.setPositionCount(-4);
    EXPECT_EQ(line.positionCount(), 0);
}

// Lines sort among sprites by sorting layer, then order, like any renderer.
TEST_F(PolylineRendererTest, LinesAreDrawnInSortingOrderAmongSprites) {
    // Holds on to the pictures, because addSprite hands out bare pointers that are compared after
    // the draw.
    std::vector<std::shared_ptr<Sprite>> pictures;
    auto addSprite = [&](const char* layer, int order) {
        auto picture = std::make_shared<Sprite>();
        picture->pixelSize = {10, 10};
        pictures.push_back(picture);
        SpriteRenderer& sprite = world.create("Sprite").addComponent<SpriteRenderer>();
        sprite.sprite = picture;
        sprite.setSortingLayerName(layer);
        sprite.sortingOrder = order;
        return picture.get();
    };
    const Sprite* characterBelow = addSprite("Character_Layer", -10);
    const Sprite* defaultAbove = addSprite("Default", 5);
    const Sprite* defaultBelow = addSprite("Default", 1);
    // Has no material, so its command carries a null sprite; that is how it is recognised in the
    // expected order.
    PolylineRenderer& thread = addLine({{-1, 0, 0}, {1, 0, 0}});
    thread.sortingOrder = 3;
    auto thicker = std::make_shared<Sprite>();
    thicker->pixelSize = {4, 4};
    PolylineRenderer& onTop = addLine({{-1, 0, 0}, {1, 0, 0}});
    onTop.material = thicker;
    onTop.setSortingLayerName("Drag_Layer");
    onTop.sortingOrder = -50;

    // The layer decides before the order does: orders 1, 3 and 5 on the default layer come first,
    // then -10 on the character layer and -50 on the drag layer, although those numbers are lower.
    // The objects were created in a different sequence, so creation order cannot produce this
    // result.
    const std::vector<const Sprite*> expected = {defaultBelow, nullptr, defaultAbove, characterBelow,
                                                 thicker.get()};
    std::vector<const Sprite*> drawn;
    for (const DrawCommand& command : draw().commands)
        drawn.push_back(command.sprite);
    EXPECT_EQ(drawn, expected);
}

TEST_F(PolylineRendererTest, ASceneFileDeclaresALine) {
    // Positions are accepted with two or three numbers. The second object gives no fields at all,
    // to show the defaults.
    world.openSceneText(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "orthographicSize": 1}]},
        {"name": "Thread", "components": [{"type": "PolylineRenderer",
            "positions": [[-1, 0], [0, 0.5, 0], [1, 0]], "startWidth": 0.3, "endWidth": 0.1,
            "colorGradient": {"colorKeys": [{"time": 0, "color": "#ff0000"}, {"time": 1, "color": "#0000ff"}],
                              "alphaKeys": [{"time": 0, "alpha": 1}, {"time": 1, "alpha": 0.5}]},
            "material": null, "sortingLayer": "Character_Layer", "sortingOrder": 7}]},
        {"name": "Plain", "components": [{"type": "PolylineRenderer"}]}]})");
    const PolylineRenderer& line = *world.find("Thread")->getComponent<PolylineRenderer>();
    ASSERT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.position(1), Vec3(0, 0.5f, 0));
    EXPECT_EQ(line.startWidth, 0.3f);
    EXPECT_EQ(line.endWidth, 0.1f);
    // Halfway between red and blue is (0.5, 0, 0.5), and halfway between the alphas 1 and 0.5 is
    // 0.75. These values are exact in binary, so plain equality works.
    EXPECT_EQ(line.colorGradient.evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.75f));
    EXPECT_EQ(line.material, nullptr);
    EXPECT_EQ(line.sortingLayerName(), "Character_Layer");
    EXPECT_EQ(line.sortingOrder, 7);
    EXPECT_FALSE(distinctCorners(drawnVertices()).empty());

    const PolylineRenderer& plain = *world.find("Plain")->getComponent<PolylineRenderer>();
    EXPECT_EQ(plain.positionCount(), 0);
    EXPECT_EQ(plain.colorGradient, Gradient()) << "white and opaque unless the file says otherwise";
}

TEST_F(PolylineRendererTest, ABadGradientFailsTheLoadNamingTheField) {
    // One key more than the limit of 8. The keys themselves are valid, so their number is the sole
    // thing to object to.
    std::string nineKeys;
    for (int i = 0; i < 9; ++i)
        nineKeys += std::string(i ? ", " : "") + R"({"time": 0.1, "color": "#ffffff"})";
    struct Case {
        const char* what;
        std::string gradient;
        // Pieces that must all occur in the error. The closing quote kept after a field path pins
        // where the path ends, so "colorKeys" for the whole list is not satisfied by a message
        // about "colorKeys[0]".
        std::vector<std::string> message;
    };
    const Case cases[] = {
        {"nine colour keys",
         R"({"colorKeys": [)" + nineKeys + "]}",
         {"colorGradient.colorKeys\"", "at most 8"}},
        {"an alpha above 1",
         R"({"alphaKeys": [{"time": 0, "alpha": 1.5}]})",
         {"colorGradient.alphaKeys[0]\"", "1.5"}},
        {"a time below 0", R"({"alphaKeys": [{"time": -0.5, "alpha": 1}]})", {"alphaKeys[0]\"", "time"}},
        {"a key without its colour", R"({"colorKeys": [{"time": 0}]})", {"colorKeys[0]\"", "\"color\""}},
        {"a colour that is none",
         R"({"colorKeys": [{"time": 0, "color": "red"}]})",
         {"colorKeys[0]\"", "colour"}},
        {"an unknown part", R"({"colourKeys": []})", {"\"colourKeys\""}},
        {"not an object", R"("#ffffff")", {"gradient"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            world.openSceneText(R"({"objects": [{"name": "Thread", "components": [{"type": "PolylineRenderer",
                "colorGradient": )" +
                                c.gradient + "}]}]}");
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "the file loaded";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"Thread\""));
            for (const std::string& part : c.message)
                EXPECT_THAT(error.what(), HasSubstr(part));
        }
    }
}

} // namespace
