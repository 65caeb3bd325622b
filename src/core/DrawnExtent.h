#pragma once
// How far sideways an object shows on screen, its children's drawings included: what the camera's
// opening view and the world's edge for carried items measure.

#include "core/Platform.h"

#include <optional>
#include <utility>

namespace farm {

// The least and greatest world x that the object's sprites and limb meshes cover; nothing when it
// draws nothing.
std::optional<std::pair<float, float>> DrawnXExtent(const GameObject& object);

} // namespace farm
