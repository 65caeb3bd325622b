#include "flow/PrivacyPolicy.h"

#include "flow/SceneObjects.h"

namespace farm {

void PrivacyPolicy::OnEnablePolicy() {
    setAllActive(arrayOfButtonsToHide, false);
    gameObject().setActive(true);
}

void PrivacyPolicy::OnDisablePolicy() {
    setAllActive(arrayOfButtonsToHide, true);
    gameObject().setActive(false);
}

} // namespace farm
