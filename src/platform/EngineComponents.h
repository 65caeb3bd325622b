#pragma once
// The engine's own component types (Camera, SpriteRenderer, the colliders, the UI widgets, ...) with
// their scene-file fields: every registry the game makes starts with them.

namespace platform {

class ComponentRegistry;

void registerEngineComponents(ComponentRegistry& registry);

} // namespace platform
