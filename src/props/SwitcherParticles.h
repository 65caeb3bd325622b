#pragma once
// The particle effects a switch works, as scene files name them.

#include "platform/content/ComponentRegistry.h"
#include "props/SwitcherObject.h"

namespace farm {

void addParticleSystemsField(platform::ComponentTypeBuilder<SwitcherObject>& switcher);

} // namespace farm
