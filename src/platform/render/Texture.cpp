/*
 * Makes zero-filled textures, each numbered from one atomic counter that starts at 1, so none
 * shares the default id 0.
 */
#include "platform/render/Texture.h"

#include <atomic>

namespace platform {

std::shared_ptr<Texture> Texture::blank(int width, int height) {
    static std::atomic<std::uint64_t> nextId{1};
    auto texture = std::make_shared<Texture>();
    texture->id = nextId.fetch_add(1, std::memory_order_relaxed);
    texture->width = width;
    texture->height = height;
    // Widened before multiplying, so a large picture's byte count is not computed in int.
    texture->rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return texture;
}

} // namespace platform
