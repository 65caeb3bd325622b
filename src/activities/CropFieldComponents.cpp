#include "activities/ActivityComponents.h"

namespace farm {

void registerCropFieldComponents(platform::ComponentRegistry&) {}

} // namespace farm
