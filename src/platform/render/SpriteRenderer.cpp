/*
 * Works out how large a sprite is drawn and the world box around it. spriteBounds takes the drawn
 * size as an argument, so sliced and simple drawing share it.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/scene/Transform.h"

#include <algorithm>

namespace platform {

Vec2 SpriteRenderer::drawnSize() const {
    if (drawMode == DrawMode::Sliced)
        return size;
    return sprite ? sprite->worldSize() : Vec2(0.0f);
}

Bounds spriteBounds(const Transform& transform, const Sprite& sprite, Vec2 drawn) {
    // The pivot lies at the local origin: pivot (0.5, 0) and size 2 by 1 span (-1, 0) to (1, 1).
    const Vec2 low = -sprite.pivot * drawn;
    const Vec2 high = (Vec2(1.0f) - sprite.pivot) * drawn;
    const Mat4 toWorld = transform.localToWorld();
    Vec3 min{0.0f}, max{0.0f};
    const Vec2 corners[4] = {{low.x, low.y}, {high.x, low.y}, {low.x, high.y}, {high.x, high.y}};
    // Rotation can make any corner the outermost, so all four are tried. The first one seeds the
    // box, which would otherwise always include the world origin.
    for (int i = 0; i < 4; ++i) {
        const Vec3 world = Vec3(toWorld * Vec4(corners[i], 0.0f, 1.0f));
        min = i == 0 ? world : glm::min(min, world);
        max = i == 0 ? world : glm::max(max, world);
    }
    return Bounds::fromMinMax(min, max);
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite)
        return {transform().worldPosition(), Vec3(0.0f)};
    return spriteBounds(transform(), *sprite, drawnSize());
}

} // namespace platform
