#pragma once
// The device's back key: it saves the scene and loads the scene it leads to at once, only once.

#include "platform/scene/Component.h"

#include <string>

namespace farm {

class BackButtonScript final : public platform::Component {
public:
    std::string goToSceneName;

protected:
    void update() override;

private:
    bool stop = false;
};

} // namespace farm
