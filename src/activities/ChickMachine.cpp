/*
 * Runs the incubator from its buttons: one opens the doors, the other closes them and starts a
 * timed routine that swaps the egg in each spot for a hatching copy, then opens the doors again.
 * The swapped eggs go inactive, and update brings the nest's eggs back once they are all used up,
 * the spots are empty and no routine is running. hatchingRuns links the two, holding the refill
 * back while a routine is under way. The day and temperature counters stand apart from this: their
 * label texts are their only state.
 */
#include "activities/ChickMachine.h"

#include "core/Interactable.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Ui.h"
#include "props/LockerObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace farm {

namespace {

constexpr int fewestDays = 0;
constexpr int mostDays = 31;
constexpr float lowestTemp = 37.0f;
constexpr float highestTemp = 39.0f;
constexpr float tempStep = 0.1f;

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* target = object.get())
        target->setActive(active);
}

void WireClick(UiButton* button, ChickMachine* machine, void (ChickMachine::*handler)()) {
    if (button)
        button->onClick.add(machine, handler);
}

// Spaces around the number and a leading plus sign are allowed, as the device's parser allows them.
std::string_view NumberPart(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // from_chars takes no leading plus, so it is dropped here. In "+-5" it stays, which makes the
    // parse fail instead of reading -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

template <class Number> std::optional<Number> ParseNumber(const std::string& text) {
    const std::string_view number = NumberPart(text);
    if (number.empty())
        return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text has to be the number: "12a" and a value out of range both give nothing.
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

// A counter's text as the number it shows; nothing when it is no number.
std::optional<int> ParseDayCounter(const std::string& text) {
    return ParseNumber<int>(text);
}

std::optional<float> ParseTempCounter(const std::string& text) {
    const auto value = ParseNumber<float>(text);
    // from_chars also reads "inf" and "nan", which are of no use to a counter.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The shortest of up to 7 significant digits: 37.1, 39.
std::string TempCounterText(float value) {
    char buffer[32];
    // The text is read back at the next step, so rounding it here keeps float errors from building
    // up over many presses.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return std::string(buffer, result.ptr);
}

} // namespace

void ChickMachine::start() {
    // Without a template the buttons are still wired and the doors still work; SwapEgg then
    // refuses every egg.
    if (!eggTemplate)
        log().error("The incubator \"" + gameObject().name() +
                    "\" has no eggTemplate: its eggs stay as they are");
    auto buttonOn = [](const Ref<GameObject>& object) {
        GameObject* target = object.get();
        return target ? target->getComponent<UiButton>() : nullptr;
    };
    WireClick(buttonOn(onButton), this, &ChickMachine::OnButton);
    WireClick(buttonOn(offButton), this, &ChickMachine::OffButton);
    WireClick(increaseDayButton.get(), this, &ChickMachine::DayPlusButton);
    WireClick(deincreaseDayButton.get(), this, &ChickMachine::DayMinusButton);
    WireClick(increaseTempButton.get(), this, &ChickMachine::TempPlusButton);
    WireClick(deincreaseTempButton.get(), this, &ChickMachine::TempMinusButton);
}

void ChickMachine::update() {
    if (!IsNestToRefill())
        return;
    // The eggs come back together, as IsNestToRefill has just found each of them inactive.
    for (const Ref<Interactable>& egg : arrayOfNestEggs)
        if (Interactable* item = egg.get()) {
            item->ResetMe();
            item->gameObject().setActive(true);
        }
}

bool ChickMachine::IsNestToRefill() const {
    if (arrayOfNestEggs.empty() || hatchingRuns > 0)
        return false;
    for (const Ref<Transform>& chickPoint : arrayOfChickPoints) {
        const Transform* point = chickPoint.get();
        // A chick point's first child is the spot and what lies in the spot is that one's child,
        // so a single egg or chick still there holds back the whole refill.
        if (point && point->childCount() > 0 && point->child(0).childCount() > 0)
            return false;
    }
    bool anyEgg = false;
    for (const Ref<Interactable>& egg : arrayOfNestEggs) {
        const Interactable* item = egg.get();
        if (!item)
            continue;
        // The egg's own flag is asked, so an egg hidden only by an inactive parent still counts as
        // present.
        if (item->gameObject().activeSelf())
            return false;
        anyEgg = true;
    }
    // A list of nothing but empty references is no nest to refill.
    return anyEgg;
}

// Also the last step of startHatching, so the doors open by themselves when a run ends.
void ChickMachine::OnButton() {
    SetActive(onButton, false);
    SetActive(offButton, true);
    SetActive(LightObject, false);
    MoveDoors(lockerState::open);
}

void ChickMachine::OffButton() {
    SetActive(onButton, true);
    SetActive(offButton, false);
    SetActive(LightObject, true);
    MoveDoors(lockerState::close);
    startRoutine(startHatching());
}

void ChickMachine::MoveDoors(lockerState to) {
    // Set through the state, so that a child's tap on a door the machine moved finds it as shown.
    std::optional<SoundManager::Hush> hush;
    for (const Ref<LockerObject>& door : arrayOfDoors) {
        LockerObject* locker = door.get();
        // A door already in the wanted state is left alone and brings about no hush.
        if (!locker || locker->CurrentState() == to)
            continue;
        locker->setCurrentState(to);
        // Made after the first door has moved and kept until the method returns, so only the doors
        // that follow move under it.
        if (!hush)
            hush.emplace();
    }
}

void ChickMachine::DayPlusButton() {
    SoundManager::PlayShared(&SoundManager::buttonClick);
    StepDays(1);
}
void ChickMachine::DayMinusButton() {
    SoundManager::PlayShared(&SoundManager::buttonClick);
    StepDays(-1);
}
void ChickMachine::TempPlusButton() {
    SoundManager::PlayShared(&SoundManager::buttonClick);
    StepTemperature(tempStep);
}
void ChickMachine::TempMinusButton() {
    SoundManager::PlayShared(&SoundManager::buttonClick);
    StepTemperature(-tempStep);
}

void ChickMachine::StepDays(int by) {
    UiText* label = dayCounterDisplay.get();
    if (!label)
        return;
    // A label that holds no number is left as it is. At the limit the text stays too: 31 and one
    // more is held at 31.
    if (const auto days = ParseDayCounter(label->text))
        label->text = std::to_string(std::clamp(*days + by, fewestDays, mostDays));
}

void ChickMachine::StepTemperature(float by) {
    UiText* label = TempCounterDisplay.get();
    if (!label)
        return;
    // The sum is clamped before it is written: 38.9 steps up to 39, and a further press leaves 39.
    if (const auto temp = ParseTempCounter(label->text))
        label->text = TempCounterText(std::clamp(*temp + by, lowestTemp, highestTemp));
}

// Waits 2 seconds, then 1 for each egg swapped, then 2 more before opening: three eggs take about
// 7 seconds. Points with nothing to swap add no wait.
Routine ChickMachine::startHatching() {
    // Counted while it runs, also when it is ended half way.
    struct Running {
        Ref<ChickMachine> machine;
        explicit Running(ChickMachine& owner) : machine(owner) { ++owner.hatchingRuns; }
        // The destructor runs however the routine ends, so a run cut short cannot block the refill
        // for good. The machine is held by Ref because it may be gone by then.
        ~Running() {
            if (ChickMachine* owner = machine.get())
                --owner->hatchingRuns;
        }
        // A copy would count down a second time for one count up.
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(*this);
    co_await seconds(2.0f);
    log().info("Starting Hatching");
    for (const Ref<Transform>& chickPoint : arrayOfChickPoints) {
        Transform* point = chickPoint.get();
        if (!point || point->childCount() == 0)
            continue;
        Ref<GameObject> hatchingEgg;
        if (!SwapEgg(point->child(0), hatchingEgg))
            continue;
        co_await seconds(1.0f);
        // The copy may have been destroyed during the wait, so it is looked up again through its
        // Ref.
        if (GameObject* egg = hatchingEgg.get())
            if (auto* animator = egg->getComponent<Animator>())
                animator->setEnabled(true);
        if (SoundManager::instance)
            SoundManager::instance->PlayEffect(hatchingSound);
    }
    co_await seconds(2.0f);
    OnButton();
}

// Returns true only when a swap was made, and then hatchingEgg refers to the new copy. An empty
// spot, or one that holds a chick, is left untouched.
bool ChickMachine::SwapEgg(Transform& spot, Ref<GameObject>& hatchingEgg) {
    if (spot.childCount() == 0 || spot.child(0).name() == "Chick")
        return false;
    // Taken before the copy is made, since that becomes a child of the same spot.
    GameObject& egg = spot.child(0).gameObject();
    // Only an item can go back where it came from: anything else, such as a hatching egg still
    // cracking from an earlier run, stays, so that no item is lost and no chick is made twice.
    auto* item = egg.getComponent<Interactable>();
    if (!item || !eggTemplate)
        return false;
    GameObject& copy = engine().instantiate(*eggTemplate, &spot);
    copy.transform().setLocalPosition(Vec3(0.0f));
    copy.setActive(true);
    hatchingEgg = copy;
    egg.setActive(false);
    // A placing move still under way would carry the egg back into the spot.
    engine().tweens().killAll(egg);
    // Comes after the moves are killed, so that none of them can undo the reset.
    item->ResetMe();
    return true;
}

} // namespace farm
