#include "activities/ActivityComponents.h"

namespace farm {

void registerMilkFactoryComponents(platform::ComponentRegistry&) {}

} // namespace farm
