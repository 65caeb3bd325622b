#include "activities/ActivityComponents.h"

namespace farm {

void registerIncubatorComponents(platform::ComponentRegistry&) {}

} // namespace farm
