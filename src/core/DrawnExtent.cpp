/*
 * Merges the world bounds of an object's sprites and skinned meshes into one x range, which
 * ItemMover uses to push a dropped item back inside the background.
 */
#include "core/DrawnExtent.h"

#include "platform/base/Bounds.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace farm {

std::optional<std::pair<float, float>> DrawnXExtent(const GameObject& object) {
    std::optional<std::pair<float, float>> extent;
    const auto add = [&extent](const Bounds& b) {
        // The first box seeds the range, since starting from 0 would stretch it: boxes 2..5 and
        // 3..9 give 2..9, not 0..9.
        if (!extent)
            extent.emplace(b.min().x, b.max().x);
        extent->first = std::min(extent->first, b.min().x);
        extent->second = std::max(extent->second, b.max().x);
    };
    for (const auto* renderer : object.getComponentsInChildren<SpriteRenderer>())
        add(renderer->bounds());
    for (const auto* mesh : object.getComponentsInChildren<SkinnedSpriteMesh>())
        add(mesh->bounds());
    return extent;
}

} // namespace farm
