#include "flow/FlowComponents.h"

namespace farm {

void registerFlowComponents(platform::ComponentRegistry& registry) {
    // The catalogue, the loading screen, the fader, the curtain and the exits.
    (void)registry;

    // The popups.
}

} // namespace farm
