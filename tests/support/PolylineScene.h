#pragma once
// What the polyline tests draw on: a 200 x 100 screen whose main camera sees one unit above and
// below the origin, so that world (x, y) is screen pixel (100 + 50 x, 50 + 50 y).

#include "TestWorld.h"

#include "platform/render/Camera.h"
#include "platform/render/PolylineRenderer.h"
#include "platform/scene/GameObject.h"

#include <vector>

namespace testing_support {

inline Camera& useSmallScreen(TestWorld& world) {
    world.engine().screen() = {200, 100};
    GameObject& camera = world.create("Camera");
    camera.setTag("MainCamera");
    camera.transform().setLocalPosition({0, 0, -10});
    Camera& lens = camera.addComponent<Camera>();
    lens.orthographicSize = 1.0f;
    return lens;
}

inline PolylineRenderer& addPolyline(TestWorld& world, const std::vector<Vec3>& positions, float startWidth,
                                     float endWidth) {
    PolylineRenderer& line = world.create("Thread").addComponent<PolylineRenderer>();
    line.setPositionCount(int(positions.size()));
    for (std::size_t i = 0; i < positions.size(); ++i)
        line.setPosition(int(i), positions[i]);
    line.startWidth = startWidth;
    line.endWidth = endWidth;
    return line;
}

} // namespace testing_support
