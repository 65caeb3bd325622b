#include "characters/CharacterBarController.h"

#include <cstddef>
#include <glm/geometric.hpp>

namespace farm {

namespace {
// What a taken slot counts as in the search for a free one: a free slot this far or farther
// does not beat a taken one before it.
constexpr float occupiedDistance = 100.0f;

// The lowest index of the smallest value; 0 for none.
template <class Distance> int nearest(std::size_t count, Distance distance) {
    int choice = 0;
    float best = count > 0 ? distance(0) : 0.0f;
    for (std::size_t i = 1; i < count; ++i) {
        const float d = distance(i);
        if (d < best) {
            best = d;
            choice = static_cast<int>(i);
        }
    }
    return choice;
}

// A standing point that has gone counts as taken, so nothing is ever seated on it.
bool isTaken(const Ref<Transform>& point) {
    return !point || point->childCount() > 0;
}
} // namespace

Ref<CharacterBarController> CharacterBarController::instance;

void CharacterBarController::resetStatics() {
    instance = nullptr;
}

void CharacterBarController::awake() {
    instance = this;
}

void CharacterBarController::start() {
    if (!isAutoGetStandingPoints)
        return;
    arrayOfStandingPoints.clear();
    for (Transform* child : transform().children())
        arrayOfStandingPoints.push_back(child);
}

int CharacterBarController::FindTheNearestChildPoint(const Transform& objectDragged) const {
    const Vec3 from = objectDragged.worldPosition();
    return nearest(arrayOfStandingPoints.size(), [&](std::size_t i) {
        const Ref<Transform>& point = arrayOfStandingPoints[i];
        return point ? glm::distance(from, point->worldPosition()) : occupiedDistance;
    });
}

int CharacterBarController::FindTheNearestChild_WithoutParent(const Transform& objectDragged) const {
    const Vec3 from = objectDragged.worldPosition();
    return nearest(arrayOfStandingPoints.size(), [&](std::size_t i) {
        const Ref<Transform>& point = arrayOfStandingPoints[i];
        return isTaken(point) ? occupiedDistance : glm::distance(from, point->worldPosition());
    });
}

} // namespace farm

// Opening, closing, scrolling and seating come next; until then the bar only answers searches.
namespace farm {
void CharacterBarController::onEnable() {}
void CharacterBarController::onDisable() {}
void CharacterBarController::CalculatePositionsData() {}
void CharacterBarController::PanelButtonFunction() {}
void CharacterBarController::OpenPanel() {}
void CharacterBarController::ClosePanel() {}
void CharacterBarController::OnTouchBegin(Vec3) {}
void CharacterBarController::OnTouchMoved() {}
void CharacterBarController::OnTouchEnded() {}
void CharacterBarController::SetPanelRelatedSettings() {}
void CharacterBarController::ScaleUpCharacter() {}
void CharacterBarController::ScaleDownCharacter() {}
} // namespace farm
