/*
 * Checks the world box a sprite renderer reports, the size it draws at and how its sorting layer
 * is set by name. A table pairs a sprite, a transform and a draw mode with the expected box
 * corners, and a single test walks through it. The tests after it cover scaled parents, a missing
 * sprite, a picture read from the content folder and layer names. Each test gets its own TestWorld
 * from the fixture, so the objects and log lines it looks at are its own.
 */
#include "Near.h"
#include "TestWorld.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace testing_support;

// The fields are filled in before the pointer turns into one to const, since callers cannot change
// the sprite afterwards. Its size in world units is pixels over pixelsPerUnit: 200 by 100 pixels
// at 100 make 2 by 1 units.
std::shared_ptr<const Sprite> makeSprite(Vec2 pixels, Vec2 pivot = Vec2(0.5f), float pixelsPerUnit = 100.0f) {
    auto sprite = std::make_shared<Sprite>();
    sprite->pixelSize = pixels;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

// One row: a sprite, where it is placed, and the world corners its box must have. Designated
// initialisers must keep the order of the fields here, so moving a field means reordering the rows
// that name it.
struct BoundsCase {
    const char* what;
    Vec2 pixels;
    Vec2 pivot;
    float pixelsPerUnit;
    Vec3 position;
    Vec3 scale = Vec3(1.0f);
    float zDegrees = 0.0f;
    DrawMode mode = DrawMode::Simple;
    Vec2 drawnSize = {}; // used when sliced
    Vec2 min;
    Vec2 max;
};

// Half the diagonal of a unit square, about 0.7071. The "eighth turn" row has a sprite of 1 by 1
// unit, whose corners reach this far along each axis after 45 degrees. It stands above the table
// because the table reads it.
const float diagonal = std::sqrt(2.0f) / 2.0f;

// Two rows traced: "flipped" is 2 by 1 units with its pivot at the left, so a scale of -1 at x = 5
// makes it reach left to x = 3. "sliced, pivot and scale" spans x 0 to 3 and y -1 to 0 about its
// pivot; doubled and moved by (1, 1), that is x 1 to 7 and y -1 to 1.
const BoundsCase boundsCases[] = {
    {.what = "centred",
     .pixels = {200, 100},
     .pivot = {0.5f, 0.5f},
     .pixelsPerUnit = 100,
     .position = {1, 2, 0},
     .min = {0, 1.5f},
     .max = {2, 2.5f}},
    {.what = "pivot bottom left",
     .pixels = {200, 100},
     .pivot = {0, 0},
     .pixelsPerUnit = 100,
     .position = {1, 2, 0},
     .min = {1, 2},
     .max = {3, 3}},
    {.what = "pivot bottom centre",
     .pixels = {200, 100},
     .pivot = {0.5f, 0},
     .pixelsPerUnit = 100,
     .position = {0, 0, 0},
     .min = {-1, 0},
     .max = {1, 1}},
    {.what = "pixels per unit",
     .pixels = {200, 100},
     .pivot = {0.5f, 0.5f},
     .pixelsPerUnit = 50,
     .position = {0, 0, 0},
     .min = {-2, -1},
     .max = {2, 1}},
    {.what = "scaled",
     .pixels = {200, 100},
     .pivot = {0.5f, 0.5f},
     .pixelsPerUnit = 100,
     .position = {0, 0, 0},
     .scale = {2, 3, 1},
     .min = {-2, -1.5f},
     .max = {2, 1.5f}},
    {.what = "flipped",
     .pixels = {200, 100},
     .pivot = {0, 0},
     .pixelsPerUnit = 100,
     .position = {5, 0, 0},
     .scale = {-1, 1, 1},
     .min = {3, 0},
     .max = {5, 1}},
    {.what = "quarter turn",
     .pixels = {200, 100},
     .pivot = {0.5f, 0.5f},
     .pixelsPerUnit = 100,
     .position = {0, 0, 0},
     .zDegrees = 90,
     .min = {-0.5f, -1},
     .max = {0.5f, 1}},
    {.what = "eighth turn",
     .pixels = {100, 100},
     .pivot = {0.5f, 0.5f},
     .pixelsPerUnit = 100,
     .position = {0, 0, 0},
     .zDegrees = 45,
     .min = {-diagonal, -diagonal},
     .max = {diagonal, diagonal}},
    {.what = "quarter turn about the pivot",
     .pixels = {200, 100},
     .pivot = {0, 0},
     .pixelsPerUnit = 100,
     .position = {0, 0, 0},
     .zDegrees = 90,
     .min = {-1, 0},
     .max = {0, 2}},
    {.what = "sliced",
     .pixels = {200, 100},
     .pivot = {0.5f, 0.5f},
     .pixelsPerUnit = 100,
     .position = {0, 0, 0},
     .mode = DrawMode::Sliced,
     .drawnSize = {3, 1},
     .min = {-1.5f, -0.5f},
     .max = {1.5f, 0.5f}},
    {.what = "sliced, pivot and scale",
     .pixels = {200, 100},
     .pivot = {0, 1},
     .pixelsPerUnit = 100,
     .position = {1, 1, 0},
     .scale = {2, 2, 1},
     .mode = DrawMode::Sliced,
     .drawnSize = {3, 1},
     .min = {1, -1},
     .max = {7, 1}},
};

class SpriteRendererTest : public ::testing::Test {
protected:
    SpriteRenderer& addRenderer(const std::string& name = "Sprite") {
        return world.create(name).addComponent<SpriteRenderer>();
    }

    // Looks for the fragment anywhere in the text, but only in lines logged as warnings, so the
    // same words at another level do not count.
    bool warned(const std::string& fragment) {
        for (const LogLine& line : world.log().lines)
            if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    TestWorld world;
};

// The rows share one world, so each row has a renderer of its own, named after the row.
TEST_F(SpriteRendererTest, BoundsAreTheWorldBoxOfTheDrawnRectangle) {
    for (const BoundsCase& c : boundsCases) {
        SpriteRenderer& renderer = addRenderer(c.what);
        renderer.sprite = makeSprite(c.pixels, c.pivot, c.pixelsPerUnit);
        renderer.drawMode = c.mode;
        renderer.size = c.drawnSize;
        Transform& transform = renderer.transform();
        // No frame is stepped between these changes and the call to bounds(), so the box has to
        // follow the transform as it stands when asked.
        transform.setLocalPosition(c.position);
        transform.setLocalScale(c.scale);
        transform.setLocalEulerAngles({0, 0, c.zDegrees});

        const Bounds bounds = renderer.bounds();
        EXPECT_NEAR(bounds.min().x, c.min.x, tolerance) << c.what;
        EXPECT_NEAR(bounds.min().y, c.min.y, tolerance) << c.what;
        EXPECT_NEAR(bounds.max().x, c.max.x, tolerance) << c.what;
        EXPECT_NEAR(bounds.max().y, c.max.y, tolerance) << c.what;
        // Rows turn only about z, so the box stays flat: no depth, and its centre at the object's
        // own z.
        EXPECT_NEAR(bounds.center.z, c.position.z, tolerance) << c.what;
        EXPECT_NEAR(bounds.size.z, 0.0f, tolerance) << c.what;
    }
}

// The child's (1, 1, 0) is doubled by the parent's scale and then moved by (10, 0, 3), which gives
// (12, 2, 3). The same scale makes the sprite of 1 unit 2 units wide and high.
TEST_F(SpriteRendererTest, BoundsFollowTheParents) {
    GameObject& parent = world.create("Parent");
    parent.transform().setLocalPosition({10, 0, 3});
    parent.transform().setLocalScale({2, 2, 1});
    SpriteRenderer& renderer = world.create("Child", &parent.transform()).addComponent<SpriteRenderer>();
    renderer.sprite = makeSprite({100, 100});
    renderer.transform().setLocalPosition({1, 1, 0});

    const Bounds bounds = renderer.bounds();
    EXPECT_NEAR(bounds.center.x, 12.0f, tolerance);
    EXPECT_NEAR(bounds.center.y, 2.0f, tolerance);
    EXPECT_NEAR(bounds.center.z, 3.0f, tolerance);
    EXPECT_NEAR(bounds.size.x, 2.0f, tolerance);
    EXPECT_NEAR(bounds.size.y, 2.0f, tolerance);
}

// A renderer with no sprite must still answer: a box of no size at the object's position. The
// values are compared exactly, with no tolerance.
TEST_F(SpriteRendererTest, WithoutASpriteTheBoundsAreAPointAtTheObject) {
    SpriteRenderer& renderer = addRenderer();
    renderer.transform().setLocalPosition({4, 5, 6});
    const Bounds bounds = renderer.bounds();
    EXPECT_EQ(bounds.center, Vec3(4, 5, 6));
    EXPECT_EQ(bounds.size, Vec3(0));
}

// 300 by 150 pixels at 150 per unit are 2 by 1 units. The size field is set from the start to show
// that it is ignored until the mode is Sliced.
TEST_F(SpriteRendererTest, TheDrawnSizeIsTheSpritesUnlessSliced) {
    SpriteRenderer& renderer = addRenderer();
    renderer.sprite = makeSprite({300, 150}, Vec2(0.5f), 150);
    renderer.size = {7, 8};
    EXPECT_EQ(renderer.drawnSize(), Vec2(2, 1));
    renderer.drawMode = DrawMode::Sliced;
    EXPECT_EQ(renderer.drawnSize(), Vec2(7, 8));
}

// At 100 pixels per unit, 30 by 10.8 units stand for a picture of 3000 by 1080 pixels, so resizing
// the picture changes what is expected here.
TEST_F(SpriteRendererTest, ASpriteFromTheContentFolderTakesThePicturesSize) {
    SpriteRenderer& renderer = addRenderer();
    renderer.sprite = world.assets().sprite({"art/example/farm-panorama.svg", {0.5f, 0.5f}, 100.0f, {}});
    EXPECT_EQ(renderer.drawnSize(), Vec2(30.0f, 10.8f));
    EXPECT_NEAR(renderer.bounds().size.x, 30.0f, tolerance);
}

TEST_F(SpriteRendererTest, SortingLayersAreSetByName) {
    SpriteRenderer& renderer = addRenderer();
    EXPECT_EQ(renderer.sortingLayerName(), "Default");
    renderer.setSortingLayerName("Drag_Layer");
    EXPECT_EQ(renderer.sortingLayer.id, 2);
    EXPECT_EQ(renderer.sortingLayerName(), "Drag_Layer");
    EXPECT_TRUE(world.log().lines.empty());
}

// Another layer is set first, so that ending at id 0 shows a reset to the default and not just a
// layer that was never changed. The warning has to quote both the unknown layer and the object, so
// that the culprit can be found.
TEST_F(SpriteRendererTest, AnUnknownSortingLayerWarnsAndFallsBackToDefault) {
    SpriteRenderer& renderer = addRenderer("Cow");
    renderer.setSortingLayerName("Character_Layer");
    renderer.setSortingLayerName("Sky_Layer");
    EXPECT_EQ(renderer.sortingLayer.id, 0);
    EXPECT_EQ(renderer.sortingLayerName(), "Default");
    EXPECT_TRUE(warned("\"Sky_Layer\""));
    EXPECT_TRUE(warned("\"Cow\""));
}

} // namespace
