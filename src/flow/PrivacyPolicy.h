#pragma once
// The privacy-policy page on its own object, opened and closed by buttons.

#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <vector>

namespace farm {

class PrivacyPolicy final : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> arrayOfButtonsToHide;

    void OnEnablePolicy();
    void OnDisablePolicy();
};

} // namespace farm
