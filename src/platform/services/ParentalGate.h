#pragma once
// Links that ask a grown-up first: a link the rules allow shows the question on the overlay (hold
// a button for three seconds); held so long, it goes to the opener behind, while an early lift or
// the cancel button drops it. A refused link is refused at once, with no question.

#include "platform/base/Log.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/ServiceOverlay.h"

#include <string>

namespace platform {

class ParentalGate final : public LinkOpener {
public:
    ParentalGate(LinkOpener& opener, ServiceOverlay& overlay, Log& log, std::string storeUrl)
        : opener_(opener), overlay_(overlay), log_(log), storeUrl_(std::move(storeUrl)) {}

    void open(std::string_view url) override;

private:
    LinkOpener& opener_;
    ServiceOverlay& overlay_;
    Log& log_;
    std::string storeUrl_;
};

} // namespace platform
