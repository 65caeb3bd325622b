/*
 * Makes the incubator and its hatching egg known to the component registry. Each string is the
 * name under which a member can be reached from data, so it has to stay as it is even if the C++
 * member is renamed, odd spellings included.
 */
#include "activities/ActivityComponents.h"
#include "platform/ui/Ui.h"

#include "activities/ChickMachine.h"
#include "activities/EggHatchController.h"
#include "core/Interactable.h"

namespace farm {

void registerIncubatorComponents(platform::ComponentRegistry& registry) {
    // The machine's on-screen controls act through the six methods at the end of this chain.
    // hatchingRuns stays unregistered: it is private state that starts at 0, not something to set
    // up.
    registry.add<ChickMachine>("ChickMachine")
        .field("arrayOfChickPoints", &ChickMachine::arrayOfChickPoints)
        .field("eggTemplate", &ChickMachine::eggTemplate)
        .field("LightObject", &ChickMachine::LightObject)
        .field("onButton", &ChickMachine::onButton)
        .field("offButton", &ChickMachine::offButton)
        .field("arrayOfDoors", &ChickMachine::arrayOfDoors)
        .field("dayCounterDisplay", &ChickMachine::dayCounterDisplay)
        .field("increaseDayButton", &ChickMachine::increaseDayButton)
        .field("deincreaseDayButton", &ChickMachine::deincreaseDayButton)
        .field("TempCounterDisplay", &ChickMachine::TempCounterDisplay)
        .field("increaseTempButton", &ChickMachine::increaseTempButton)
        .field("deincreaseTempButton", &ChickMachine::deincreaseTempButton)
        .field("hatchingSound", &ChickMachine::hatchingSound)
        .field("arrayOfNestEggs", &ChickMachine::arrayOfNestEggs)
        .method("OnButton", &ChickMachine::OnButton)
        .method("OffButton", &ChickMachine::OffButton)
        .method("DayPlusButton", &ChickMachine::DayPlusButton)
        .method("DayMinusButton", &ChickMachine::DayMinusButton)
        .method("TempPlusButton", &ChickMachine::TempPlusButton)
        .method("TempMinusButton", &ChickMachine::TempMinusButton);

    // AfterEggHatch is registered because an event of the hatch animation calls it. The animator
    // needs no field here, since start() fetches it from the same object.
    registry.add<EggHatchController>("EggHatchController")
        .field("ChickObject", &EggHatchController::ChickObject)
        .method("AfterEggHatch", &EggHatchController::AfterEggHatch);
}

} // namespace farm
