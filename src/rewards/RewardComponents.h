#pragma once
// The rewarded video's behaviour, by its scene-file name.

#include "platform/content/ComponentRegistry.h"

namespace farm {

void registerRewardComponents(platform::ComponentRegistry& registry);

} // namespace farm
