#pragma once
// The slide-out bar that keeps the scene's resting characters on a row of slots, its standing
// points. A slot is taken while it has a child; a character stands in it as its first child.
// Characters rely on the bar's searches for the nearest slot: a character dropped where nothing
// takes it goes back to the nearest free one.

#include "core/Platform.h"

#include <vector>

namespace farm {

class CharacterBarController final : public Component {
public:
    static Ref<CharacterBarController> instance;

    // When set, the standing points are the bar's direct children in child order.
    bool isAutoGetStandingPoints = false;
    std::vector<Ref<Transform>> arrayOfStandingPoints;
    // A character in the open bar is scaled (factor, factor, 1).
    float CharacterScalingUpFactor = 0.7f;

    // Index of the nearest free standing point; 0 when there are none or all are taken.
    int FindTheNearestChild_WithoutParent(const Transform& objectDragged) const;

    static void resetStatics();

protected:
    void awake() override;
    void start() override;

private:
    friend struct CharacterBarTestAccess;

    // Index of the nearest standing point, taken or not; 0 when there are none.
    int FindTheNearestChildPoint(const Transform& objectDragged) const;
};

} // namespace farm
