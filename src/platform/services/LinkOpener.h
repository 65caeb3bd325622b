#pragma once
// Opens a link with the system: the store app for "market:" links, the browser for web pages.

#include <string_view>

namespace platform {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void open(std::string_view url) = 0;
};

} // namespace platform
