/*
 * Moves the chick to the egg's own parent before destroying the egg, so that the chick does not go
 * with it.
 */
#include "activities/EggHatchController.h"

namespace farm {

void EggHatchController::start() {
    myAnimator = getComponent<Animator>();
}

void EggHatchController::AfterEggHatch() {
    if (Animator* animator = myAnimator.get())
        animator->setEnabled(false);
    if (GameObject* chick = ChickObject.get())
        chick->transform().setParent(transform().parent());
    engine().destroy(gameObject());
}

} // namespace farm
