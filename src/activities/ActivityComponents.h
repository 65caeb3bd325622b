#pragma once
// Registers the farm machines for scene files: the egg incubator, the milk factory, and the crop
// field with its broom.

#include "platform/content/ComponentRegistry.h"

namespace farm {

void registerIncubatorComponents(platform::ComponentRegistry& registry);
void registerMilkFactoryComponents(platform::ComponentRegistry& registry);
void registerCropFieldComponents(platform::ComponentRegistry& registry);

inline void registerActivityComponents(platform::ComponentRegistry& registry) {
    registerIncubatorComponents(registry);
    registerMilkFactoryComponents(registry);
    registerCropFieldComponents(registry);
}

} // namespace farm
