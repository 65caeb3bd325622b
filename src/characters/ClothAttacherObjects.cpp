#include "characters/ClothAttacherObjects.h"

namespace farm {

void ClothAttacherObjects::start() {
    Interactable::start();
    mySpriteRenderer = getComponent<SpriteRenderer>();
}

void ClothAttacherObjects::InteractedWith() {}
void ClothAttacherObjects::GoToGround() {}

} // namespace farm
