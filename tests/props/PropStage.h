#pragma once
// Props on the drag stage: objects worked by a press on their own collider.

#include "DragStage.h"

#include <string>

namespace prop_stage {

using namespace drag_stage;

// A prop at `at` with a 1 x 1 box collider, `component` and any further components.
inline Json propObject(const std::string& name, Vec2 at, const Json& component,
                       const Json& others = Json::array(), const Json& children = Json::array()) {
    Json components = {{{"type", "BoxCollider2D"}, {"size", {1, 1}}}, component};
    for (const Json& other : others)
        components.push_back(other);
    return {{"id", name},
            {"name", name},
            {"transform", {{"position", {at.x, at.y}}}},
            {"components", components},
            {"children", children}};
}

// A press and its lift, one frame each.
inline void tap(DragStage& stage, Vec2 at) {
    stage.press(at);
    stage.lift();
}

} // namespace prop_stage
