/*
 * Stores the sorting layer as an id and translates it to and from names through the project's
 * settings.
 */
#include "platform/Renderer.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ProjectSettings.h"

namespace platform {

const std::string& Renderer::sortingLayerName() const { return engine().project().sortingLayerName(sortingLayer.id); }

void Renderer::setSortingLayerName(std::string_view name) {
    const int id = engine().project().sortingLayerId(name);
    // A negative id means the project has no such layer; id 0 then stands in.
    if (id < 0)
        log().warning("\"" + std::string(name) + "\" is not a sorting layer; \"" + gameObject().name() +
                      "\" is drawn on \"Default\"");
    sortingLayer.id = id < 0 ? 0 : id;
}

} // namespace platform
