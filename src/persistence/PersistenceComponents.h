#pragma once
// Registers the scene saver.

#include "platform/content/ComponentRegistry.h"

namespace farm {

void registerPersistenceComponents(platform::ComponentRegistry& registry);

} // namespace farm
