#pragma once
// Registers the touch interaction core's behaviours and statics.

#include "platform/content/ComponentRegistry.h"

namespace farm {

void registerCoreComponents(platform::ComponentRegistry& registry);

} // namespace farm
