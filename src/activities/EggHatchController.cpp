/*
 * Ends an egg's hatching: the crack animation is stopped, the chick is moved out and the egg's
 * object is destroyed.
 */
#include "activities/EggHatchController.h"

#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace farm {

void EggHatchController::start() {
    myAnimator = getComponent<Animator>();
}

void EggHatchController::AfterEggHatch() {
    if (Animator* animator = myAnimator.get())
        animator->setEnabled(false);
    // Must come before the destroy, which would take a chick still parented to the egg with it.
    if (GameObject* chick = ChickObject.get())
        chick->transform().setParent(transform().parent());
    engine().destroy(gameObject());
}

} // namespace farm
