#include "flow/PrivacyPolicy.h"

namespace farm {

using namespace platform;

namespace {
void setAllActive(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& object : objects)
        if (GameObject* found = object.get())
            found->setActive(active);
}
} // namespace

void PrivacyPolicy::OnEnablePolicy() {
    setAllActive(arrayOfButtonsToHide, false);
    gameObject().setActive(true);
}

void PrivacyPolicy::OnDisablePolicy() {
    setAllActive(arrayOfButtonsToHide, true);
    gameObject().setActive(false);
}

} // namespace farm
