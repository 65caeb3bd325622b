#pragma once
// Registers the scene props' behaviours: lockers, switches, tap-to-change objects, dispensers.

#include "platform/content/ComponentRegistry.h"

namespace farm {

void registerPropComponents(platform::ComponentRegistry& registry);

} // namespace farm
