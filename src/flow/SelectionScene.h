#pragma once
// The location selection scene: the banner of the title scene goes away here.

#include "platform/scene/Component.h"

namespace farm {

class SelectionScene final : public platform::Component {
protected:
    void start() override;
};

} // namespace farm
