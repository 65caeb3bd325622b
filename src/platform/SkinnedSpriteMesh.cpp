/*
 * Bounds follow the sprite's world size, or shrink to a point at the transform without a sprite.
 */
#include "platform/SkinnedSpriteMesh.h"

#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"

namespace platform {

Bounds SkinnedSpriteMesh::bounds() const {
    if (!sprite)
        return {transform().worldPosition(), Vec3(0.0f)};
    return spriteBounds(transform(), *sprite, sprite->worldSize());
}

} // namespace platform
