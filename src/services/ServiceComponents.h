#pragma once
// The services' behaviours, by their scene-file names.

#include "platform/content/ComponentRegistry.h"

namespace farm {

void registerServiceComponents(platform::ComponentRegistry& registry);

} // namespace farm
