/*
 * Counts the time without touch and, when the pause is over, swings one visible draggable item
 * about its z axis. update drives it all: a touch cancels and restarts the count, a running wiggle
 * advances, and otherwise the idle time grows until NextItem picks an item. The rotation saved at
 * the start of a wiggle is the base for each frame and is what Stop puts back.
 */
#include "core/IdleHint.h"

#include "core/Interactable.h"
#include "core/ItemMover.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/content/Json.h"
#include "platform/content/ProjectSettings.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace farm {

namespace {

// The longest pause the setting may ask for: beyond it the hint would never come in play.
constexpr double longestPause = 3600.0;

} // namespace

void IdleHint::start() { ApplySettings(engine().project().gameSettings()); }

void IdleHint::ApplySettings(const platform::Json& game) {
    // A missing entry is normal and gives no warning.
    if (!game.is_object() || !game.contains("idleHint"))
        return;
    const platform::Json& setting = game["idleHint"];
    const auto warn = [this](const char* problem) {
        log().warning(std::string("project settings, \"game.idleHint\": ") + problem +
                      "; the hint keeps its default");
    };
    if (!setting.is_object()) {
        warn("not an object");
        return;
    }
    // Each key is judged by itself, so a bad "enabled" still lets a good "seconds" take effect.
    if (setting.contains("enabled")) {
        if (setting["enabled"].is_boolean())
            hintsOn = setting["enabled"].get<bool>();
        else
            warn("\"enabled\" is not true or false");
    }
    if (setting.contains("seconds")) {
        const platform::Json& seconds = setting["seconds"];
        // Checked as a double before narrowing to float: 3600 is accepted, 0 and 3600.5 are
        // refused.
        if (seconds.is_number() && seconds.get<double>() > 0.0 && seconds.get<double>() <= longestPause)
            idleSeconds = seconds.get<float>();
        else
            warn("\"seconds\" is not a number of seconds above 0 and at most 3600");
    }
}

bool IdleHint::AnyTouch() const {
    const Input& in = input();
    return in.touchCount() > 0 || in.mouseButton() || in.mouseButtonDown() || in.mouseButtonUp() ||
           in.backKeyHeld();
}

GameObject* IdleHint::NextItem() {
    const Camera* camera = mainCamera();
    if (!camera)
        return nullptr;
    const Screen& screen = engine().screen();
    std::vector<Interactable*> candidates;
    for (Interactable* item : engine().findObjectsOfType<Interactable>()) {
        if (!item->enabled() || !item->isAllowToDrag || item->arrayOfAreasToCollideWith.empty() ||
            &item->gameObject() == ItemMover::selectedItem.get())
            continue;
        // Only one the child can see, well inside the screen.
        const Vec3 at = camera->worldToScreenPoint(item->transform().worldPosition());
        // A tenth of each side is left out: on a 1000 by 600 screen the item's position must lie
        // within about 100..900 and 60..540.
        const float marginX = 0.1f * float(screen.width), marginY = 0.1f * float(screen.height);
        if (at.x < marginX || at.x > float(screen.width) - marginX || at.y < marginY ||
            at.y > float(screen.height) - marginY)
            continue;
        candidates.push_back(item);
    }
    if (candidates.empty())
        return nullptr;
    // The number of candidates changes between calls, so the turn is wrapped first: turn 3 with 2
    // candidates picks index 1 and leaves turn 2, which wraps to 0 next time.
    turn_ = turn_ % static_cast<int>(candidates.size());
    return &candidates[static_cast<std::size_t>(turn_++)]->gameObject();
}

void IdleHint::update() {
    if (AnyTouch()) {
        Stop();
        idle_ = 0.0f;
        return;
    }
    const float dt = engine().time().deltaTime();
    if (GameObject* item = item_.get()) {
        wiggleTime_ += dt;
        if (wiggleTime_ >= wiggleSeconds) {
            Stop();
            return;
        }
        // Three swings that die away.
        const float t = wiggleTime_ / wiggleSeconds;
        // Starts and ends at angle 0, so there is no jump. With 9 degrees, t = 0.25 gives 9 * 0.75
        // * sin(1.5 pi) = -6.75.
        const float angle =
            wiggleDegrees * (1.0f - t) * std::sin(2.0f * std::numbers::pi_v<float> * 3.0f * t);
        // Built on the saved rotation, not the current one, so the angles do not add up from frame
        // to frame.
        item->transform().setLocalRotation(restRotation_ *
                                           glm::angleAxis(glm::radians(angle), Vec3(0.0f, 0.0f, 1.0f)));
        return;
    }
    if (item_)
        item_ = nullptr; // destroyed mid-wiggle
    // An item stays selected for a short wait after the finger lifts, and that time does not count
    // as idle.
    if (!hintsOn || ItemMover::selectedItem)
        return;
    idle_ += dt;
    if (idle_ < idleSeconds)
        return;
    // Cleared even if no item is found, so the next search waits a full pause instead of running
    // each frame.
    idle_ = 0.0f;
    if (GameObject* item = NextItem()) {
        item_ = item;
        restRotation_ = item->transform().localRotation();
        wiggleTime_ = 0.0f;
    }
}

void IdleHint::Stop() {
    if (GameObject* item = item_.get())
        item->transform().setLocalRotation(restRotation_);
    item_ = nullptr;
    wiggleTime_ = 0.0f;
}

// update no longer runs once disabled, so without this the item would stay tilted.
void IdleHint::onDisable() { Stop(); }

} // namespace farm
