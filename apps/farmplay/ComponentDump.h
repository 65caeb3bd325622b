#pragma once
// An object's components as a dump shows them: each one's type and own on/off flag and, for a
// registered type, every field as a scene file writes it; an animator also tells its state.

#include "platform/content/Json.h"
#include "platform/scene/GameObject.h"

namespace farmplay {

platform::Json dumpComponents(const platform::GameObject& object);

} // namespace farmplay
