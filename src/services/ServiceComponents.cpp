#include "services/ServiceComponents.h"

namespace farm {

void registerServiceComponents(platform::ComponentRegistry&) {}

} // namespace farm
