#include "flow/FlowComponents.h"

#include "flow/SplashController.h"

namespace farm {

void registerFlowComponents(platform::ComponentRegistry& registry) {
    // The catalogue, the loading screen, the fader, the curtain and the exits.
    registry.add<SplashController>("SplashController")
        .field("openingAnimation", &SplashController::openingAnimation)
        .field("closingAnimation", &SplashController::closingAnimation)
        .method("OpenSplash", &SplashController::OpenSplash)
        .method("CloseSplash", &SplashController::CloseSplash);
    registry.addStaticsReset(&SplashController::resetStatics);

    // The popups.
}

} // namespace farm
