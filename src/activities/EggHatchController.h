#pragma once
// The hatching egg the incubator copies into a spot. Its crack animation calls AfterEggHatch when
// the chick has come out: the chick stays in the spot and the shell goes.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace farm {

class EggHatchController final : public Component {
public:
    Ref<GameObject> ChickObject;

    // Called by the hatch animation's event.
    void AfterEggHatch();

protected:
    void start() override;

private:
    Ref<Animator> myAnimator;
};

} // namespace farm
