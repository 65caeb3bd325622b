#pragma once
// Fetches the cross-promotion's three answers (picture, link, on/off status) from the promotion
// service when its scene starts, and leaves them in GameManager for the popup.

#include "platform/net/Http.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

#include <memory>
#include <string>
#include <string_view>

namespace farm {

class LoadImage final : public platform::Component {
public:
    // This app's identifier on the promotion service.
    int serverId = 12;

protected:
    void start() override;

private:
    platform::Routine FetchImage();
    platform::Routine FetchLink();
    platform::Routine FetchStatus();
    // Whether to ask at all: the device reports a way to the internet.
    bool reachable() const;
    std::string requestUrl(std::string_view path) const;

    std::string WebUrl;
    std::shared_ptr<platform::Texture> tex;
    std::shared_ptr<platform::HttpRequest> Link;
};

} // namespace farm
