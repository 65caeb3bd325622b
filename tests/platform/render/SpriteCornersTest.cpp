// Where a sprite's corners land on the screen: to the bit where the camera's whole matrix times the
// sprite's world matrix puts them, however the camera and the sprite's parents are turned, moved
// and scaled (mirrored and tilted ones too). The draw list works out only the rows that reach the screen.

#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

namespace {

using namespace testing_support;

struct CornerCase {
    const char* what;
    Vec3 cameraPosition{0, 0, -10};
    Vec3 cameraDegrees{0.0f};
    Vec3 parentPosition{0.0f};
    Vec3 parentDegrees{0.0f};
    Vec3 parentScale{1.0f};
    Vec3 position{0.0f};
    Vec3 degrees{0.0f};
    Vec3 scale{1.0f};
    Vec2 pivot{0.5f};
};

const CornerCase cornerCases[] = {
    {.what = "centred"},
    {.what = "moved off the centre", .position = {1.37f, -2.11f, 0.5f}},
    {.what = "turned and scaled",
     .position = {0.3f, 0.7f, 0},
     .degrees = {0, 0, 33.0f},
     .scale = {1.7f, 0.6f, 1}},
    {.what = "under a turned, scaled parent",
     .parentPosition = {-2.5f, 1.25f, 1},
     .parentDegrees = {0, 0, -71.0f},
     .parentScale = {0.8f, 1.3f, 1},
     .position = {0.9f, -0.4f, 0},
     .degrees = {0, 0, 12.5f},
     .pivot = {0.2f, 0.9f}},
    {.what = "mirrored", .position = {-1, 0.5f, 0}, .scale = {-1.5f, 1, 1}, .pivot = {0, 0}},
    {.what = "seen by a moved, turned camera",
     .cameraPosition = {3.3f, -1.7f, -10},
     .cameraDegrees = {0, 0, 17.0f},
     .position = {2.9f, -1.1f, 0},
     .degrees = {0, 0, -48.0f}},
    // Turns out of the screen's plane leave no term of the products zero, so their order shows.
    {.what = "tilted out of the screen",
     .cameraPosition = {0.4f, 0.2f, -10},
     .cameraDegrees = {9.0f, -14.0f, 23.0f},
     .parentPosition = {0.6f, -0.3f, 2},
     .parentDegrees = {31.0f, 17.0f, -8.0f},
     .parentScale = {1.1f, 0.9f, 1.3f},
     .position = {0.25f, 0.45f, -0.7f},
     .degrees = {-22.0f, 41.0f, 63.0f},
     .scale = {0.7f, 1.2f, 0.8f},
     .pivot = {0.35f, 0.65f}},
};

// The corners as the whole of glm's products give them, bottom left first and anticlockwise.
std::array<Vec2, 4> cornersByFullProducts(const Camera& camera, const SpriteRenderer& renderer, Vec2 screen) {
    const Vec2 half = 0.5f * screen;
    const Mat4 view = glm::mat4_cast(glm::inverse(camera.transform().worldRotation())) *
                      glm::translate(Mat4(1.0f), -camera.transform().worldPosition());
    const Mat4 screenFromWorld =
        glm::translate(Mat4(1.0f), Vec3(half, 0.0f)) *
        glm::scale(Mat4(1.0f), Vec3(half.x / camera.halfWidth(), half.y / camera.orthographicSize, 1.0f)) *
        view;
    const Mat4 toScreen = screenFromWorld * renderer.transform().localToWorld();
    const Vec2 drawn = renderer.drawnSize(), origin = -renderer.sprite->pivot * drawn;
    auto at = [&](float x, float y) { return Vec2(toScreen * Vec4(origin.x + x, origin.y + y, 0.0f, 1.0f)); };
    return {at(0, 0), at(drawn.x, 0), at(drawn.x, drawn.y), at(0, drawn.y)};
}

std::uint64_t pointBits(Vec2 point) {
    return std::uint64_t(std::bit_cast<std::uint32_t>(point.x)) << 32 | std::bit_cast<std::uint32_t>(point.y);
}

TEST(SpriteCorners, LieToTheBitWhereTheFullMatrixProductsPutThem) {
    for (const CornerCase& c : cornerCases) {
        TestWorld world;
        world.engine().screen() = {1280, 720};
        GameObject& cameraObject = world.create("Main Camera");
        cameraObject.transform().setLocalPosition(c.cameraPosition);
        cameraObject.transform().setLocalEulerAngles(c.cameraDegrees);
        Camera& camera = cameraObject.addComponent<Camera>();
        camera.orthographicSize = 3.6f;
        GameObject& parent = world.create("Parent");
        parent.transform().setLocalPosition(c.parentPosition);
        parent.transform().setLocalEulerAngles(c.parentDegrees);
        parent.transform().setLocalScale(c.parentScale);
        GameObject& item = world.create("Item", &parent.transform());
        item.transform().setLocalPosition(c.position);
        item.transform().setLocalEulerAngles(c.degrees);
        item.transform().setLocalScale(c.scale);
        auto& renderer = item.addComponent<SpriteRenderer>();
        auto sprite = std::make_shared<Sprite>();
        sprite->pixelSize = {130, 70};
        sprite->pivot = c.pivot;
        sprite->pixelsPerUnit = 100.0f;
        renderer.sprite = sprite;
        world.step();

        DrawList list;
        buildDrawList(world.engine(), list);
        ASSERT_EQ(list.commands.size(), 1u) << c.what;
        ASSERT_EQ(list.vertices.size(), 6u) << c.what;
        const auto corners = cornersByFullProducts(camera, renderer, {1280.0f, 720.0f});
        // Two triangles: bottom left, bottom right, top right; bottom left, top right, top left.
        const int cornerOfVertex[6] = {0, 1, 2, 0, 2, 3};
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(pointBits(list.vertices[std::size_t(v)].position),
                      pointBits(corners[cornerOfVertex[v]]))
                << c.what << ", vertex " << v;
    }
}

} // namespace
