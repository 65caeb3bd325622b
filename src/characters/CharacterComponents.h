#pragma once
// Registers the characters' behaviours and statics.

#include "platform/content/ComponentRegistry.h"

namespace farm {

void registerCharacterComponents(platform::ComponentRegistry& registry);

} // namespace farm
