#include "platform/render/SkinnedSpriteMesh.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"

namespace platform {

Bounds SkinnedSpriteMesh::bounds() const {
    if (!sprite)
        return {transform().worldPosition(), Vec3(0.0f)};
    return spriteBounds(transform(), *sprite, sprite->worldSize());
}

} // namespace platform
