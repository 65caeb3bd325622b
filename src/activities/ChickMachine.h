#pragma once
// The egg incubator: eggs put into its spots hatch into chicks while its doors are shut and its
// lamp glows. Two counters on its front, days and temperature, are for show only. Once it has
// hatched every egg of the nest and its spots are empty again, the nest's eggs are laid anew.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "props/LockerObject.h"

#include <memory>
#include <vector>

namespace farm {

class Interactable;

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
    // The eggs it takes from the nest; empty for a machine whose eggs never come back.
    std::vector<Ref<Interactable>> arrayOfNestEggs;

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
    void update() override;

private:
    Routine startHatching();
    // Opens or closes the doors that are not so yet; they move as one, with one sound.
    void MoveDoors(lockerState to);
    // Whether every nest egg is hidden at home while no routine runs and every spot is empty.
    bool IsNestToRefill() const;
    // Swaps the egg in the spot for a copy of eggTemplate; false when the spot holds no egg.
    bool SwapEgg(Transform& spot, Ref<GameObject>& hatchingEgg);
    void StepDays(int by);
    void StepTemperature(float by);

    int hatchingRuns = 0;
};

} // namespace farm
