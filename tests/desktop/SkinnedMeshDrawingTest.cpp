// A skinned arm through the engine's draw list and SDL's software renderer: bent at the elbow, its
// forearm is drawn where the bones put it. At 200 x 100 pixels and an orthographic size of 5 a
// world unit is 10 pixels, with world (0, 0) at pixel (100, 50).

#include "DrawListRenderer.h"
#include "OffscreenFixture.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

namespace {

using namespace desktop_testing;
using namespace testing_support;

// 4 x 1.2 world units: the upper arm's half blue, the forearm's half red.
std::shared_ptr<Sprite> armPicture(const TemporaryFolder& folder) {
    auto sprite = std::make_shared<Sprite>();
    sprite->file =
        folder.write("arm.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="60">)"
                                R"(<rect x="0" y="0" width="100" height="60" fill="#0000ff"/>)"
                                R"(<rect x="100" y="0" width="100" height="60" fill="#ff0000"/></svg>)");
    sprite->art = "arm.svg";
    sprite->pixelSize = {200, 60};
    sprite->pixelsPerUnit = 50;
    sprite->pivot = {0, 0.5f};
    return sprite;
}

TEST(SkinnedMeshDrawingTest, ABentArmIsDrawnWhereItsBonesPutIt) {
    TemporaryFolder folder;
    TestWorld world;
    world.engine().screen() = {200, 100};
    GameObject& camera = world.create("Main Camera");
    camera.transform().setLocalPosition({0, 0, -10});
    auto& lens = camera.addComponent<Camera>();
    lens.orthographicSize = 5;
    lens.backgroundColor = Color::black();

    // The shoulder at (-2, -2), the elbow 2 units along at (0, -2); raised, the hand reaches (0, 0).
    GameObject& arm = world.create("Arm");
    arm.transform().setLocalPosition({-2, -2, 0});
    GameObject& upper = world.create("Upper", &arm.transform());
    GameObject& fore = world.create("Fore", &upper.transform());
    fore.transform().setLocalPosition({2, 0, 0});
    auto& mesh = arm.addComponent<SkinnedSpriteMesh>();
    mesh.sprite = armPicture(folder);
    mesh.grid = {4, 1};
    mesh.bones = {Ref<Transform>(upper.transform()), Ref<Transform>(fore.transform())};
    // Columns 0 and 1 of each row go with the upper arm, the elbow and beyond with the forearm.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column <= 4; ++column)
            mesh.weights.push_back({{column < 2 ? 0 : 1, 1.0f}});
    ASSERT_FALSE(mesh.prepare());
    world.step();
    fore.transform().setLocalEulerAngles({0, 0, 90});

    Offscreen screen(200, 100);
    farmsdl::DrawListRenderer drawer(screen.renderer(), screen.log);
    DrawList list;
    buildDrawList(world.engine(), list);
    drawer.draw(list);

    struct ArmProbe {
        const char* what;
        int x, y;
        const char* colour;
    };
    for (const ArmProbe& probe :
         {ArmProbe{.what = "the upper arm", .x = 85, .y = 30, .colour = "#0000ff"},
          ArmProbe{.what = "the forearm, raised", .x = 100, .y = 40, .colour = "#ff0000"},
          ArmProbe{.what = "the hand, raised", .x = 100, .y = 48, .colour = "#ff0000"},
          ArmProbe{.what = "above the hand", .x = 100, .y = 55, .colour = "#000000"},
          ArmProbe{.what = "where the straight forearm would be", .x = 115, .y = 30, .colour = "#000000"},
          ArmProbe{.what = "beside the raised forearm", .x = 110, .y = 40, .colour = "#000000"}}) {
        const Rgba pixel = screen.at(probe.x, probe.y);
        EXPECT_TRUE(near(pixel, probe.colour)) << probe.what << " at (" << probe.x << ", " << probe.y
                                               << ") is " << describe(pixel) << ", not " << probe.colour;
    }
    EXPECT_TRUE(screen.lines.lines.empty());
}

} // namespace
