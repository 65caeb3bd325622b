#pragma once
// A sprite bent by bones (a character's arm): it has a sorting layer and order of its own and
// is drawn like a sprite.

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>

namespace platform {

class SkinnedSpriteMesh final : public Renderer {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::white();

    Bounds bounds() const override;
};

} // namespace platform
