#pragma once
// Draws a sprite at its object's transform, tinted by a colour. Sliced drawing stretches the
// middle of the picture to a drawn size and keeps its borders.

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <span>
#include <utility>

namespace platform {

enum class DrawMode { Simple, Sliced };

inline std::span<const std::pair<const char*, DrawMode>> fieldNames(DrawMode) {
    static constexpr std::pair<const char*, DrawMode> names[] = {{"simple", DrawMode::Simple},
                                                                 {"sliced", DrawMode::Sliced}};
    return names;
}

class Transform;

// The world box of a sprite's rectangle of `drawnSize` placed by the transform.
Bounds spriteBounds(const Transform& transform, const Sprite& sprite, Vec2 drawnSize);

class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}

    std::shared_ptr<const Sprite> sprite;
    Color color = Color::white();
    DrawMode drawMode = DrawMode::Simple;
    Vec2 size{1.0f}; // the drawn size in world units when sliced

    // The size of the drawn rectangle before the transform: the sprite's, or `size` when sliced.
    Vec2 drawnSize() const;
    // The world box of the drawn rectangle; a point at the object's position without a sprite.
    Bounds bounds() const override;
};

} // namespace platform
