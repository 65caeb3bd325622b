#pragma once
// The egg incubator: eggs put into its spots hatch into chicks while its doors are shut and its
// lamp glows. Two counters on its front, days and temperature, are for show only.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "props/LockerObject.h"

#include <memory>
#include <vector>

namespace farm {

class ChickMachine final : public Component {
public:
    // The first child of each point is its egg spot; an egg put in lies there as its first child.
    std::vector<Ref<Transform>> arrayOfChickPoints;
    std::shared_ptr<const Template> eggTemplate;
    Ref<GameObject> LightObject;
    // Shown while the machine runs.
    Ref<GameObject> onButton;
    // Shown while the machine is open.
    Ref<GameObject> offButton;
    std::vector<Ref<LockerObject>> arrayOfDoors;
    Ref<UiText> dayCounterDisplay;
    Ref<UiButton> increaseDayButton;
    Ref<UiButton> deincreaseDayButton;
    Ref<UiText> TempCounterDisplay;
    Ref<UiButton> increaseTempButton;
    Ref<UiButton> deincreaseTempButton;
    SoundClip hatchingSound;

    // Opens the machine.
    void OnButton();
    // Closes the machine and starts hatching.
    void OffButton();
    void DayPlusButton();
    void DayMinusButton();
    void TempPlusButton();
    void TempMinusButton();

protected:
    void start() override;

private:
    Routine startHatching();
    // Swaps the egg in the spot for a copy of eggTemplate; false when the spot holds no egg.
    bool SwapEgg(Transform& spot, Ref<GameObject>& hatchingEgg);
    void StepDays(int by);
    void StepTemperature(float by);
};

} // namespace farm
