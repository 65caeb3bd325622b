/*
 * Registers a renderer with the engine while it is enabled and numbers it at construction; the
 * sorting layer is stored as an id, which the engine turns to and from names.
 */
#include "platform/render/Renderer.h"

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

#include <atomic>

namespace platform {

namespace {
std::uint64_t nextDrawSequence() {
    // Counts from 1; being atomic, it gives distinct numbers even to renderers constructed on
    // different threads.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
} // namespace

Renderer::Renderer(RendererKind kind) : kind_(kind), drawSequence_(nextDrawSequence()) {}

void Renderer::onEnable() { engine().addRenderer(*this); }
void Renderer::onDisable() { engine().removeRenderer(*this); }

const std::string& Renderer::sortingLayerName() const {
    return engine().sortingLayerName(sortingLayer.id);
}

void Renderer::setSortingLayerName(std::string_view name) {
    const int id = engine().sortingLayerId(name);
    if (id < 0)
        log().warning("\"" + std::string(name) + "\" is not a sorting layer; \"" + gameObject().name() +
                      "\" is drawn on \"Default\"");
    sortingLayer.id = id < 0 ? 0 : id;
}

} // namespace platform
