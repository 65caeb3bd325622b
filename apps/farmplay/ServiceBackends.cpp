#include "ServiceBackends.h"

#include "platform/net/SystemHttp.h"
#include "platform/services/ParentalGate.h"
#include "platform/services/Services.h"
#include "platform/services/SystemLinks.h"

namespace farmplay {

using namespace platform;

ServiceBackends::ServiceBackends(Engine& engine, const ServiceSettings& settings, Links links)
    : engine_(engine), ads_(engine.log()), analytics_(engine.dataFolder() / "analytics.jsonl", engine.log()),
      http_(makeSystemHttp()), reachability_(settings.offline ? std::make_unique<FixedReachability>(false)
                                                              : makeSystemReachability()) {
    if (links == Links::System)
        opener_ = std::make_unique<SystemLinkOpener>(engine.log(), settings.storeUrl);
    else
        opener_ = std::make_unique<LoggingLinkOpener>(engine.log(), settings.storeUrl);
    if (settings.parentalGate)
        gate_ = std::make_unique<ParentalGate>(*opener_, ads_.overlay, engine.log(), settings.storeUrl);

    Services& installed = services();
    installed.mediation = &ads_.mediation;
    installed.placementVideo = &ads_.placementVideo;
    installed.partnerVideo = &ads_.partnerVideo;
    installed.analytics = &analytics_;
    installed.links = gate_ ? gate_.get() : opener_.get();
    installed.http = http_.get();
    installed.reachability = reachability_.get();
    installed.overlay = &ads_.overlay;
    installed.settings = settings;
    engine.input().setCapture(&ads_.overlay);
}

ServiceBackends::~ServiceBackends() {
    engine_.input().setCapture(nullptr);
    useRecordingServices();
}

void ServiceBackends::beginFrame(double seconds) {
    ads_.advance(seconds - lastSeconds_, engine_.screen().width, engine_.screen().height);
    lastSeconds_ = seconds;
}

Json ServiceBackends::dump() const {
    return ads_.describe();
}

} // namespace farmplay
