#include "rewards/RewardComponents.h"

namespace farm {

void registerRewardComponents(platform::ComponentRegistry& registry) {
    (void)registry;
}

} // namespace farm
