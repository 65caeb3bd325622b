/*
 * Builds a run's service backends, points the process-wide Services at them, and puts the
 * recorders back on destruction. The installed pointers lead into this object's own members, so
 * they hold only for its lifetime. Each frame beginFrame waits for outstanding HTTP requests, if
 * the run settles them, and then moves the simulated ads forward; drawOver adds their overlay to
 * the draw list.
 */
#include "ServiceBackends.h"

#include "platform/input/Input.h"
#include "platform/net/SystemHttp.h"
#include "platform/services/ParentalGate.h"
#include "platform/services/Services.h"
#include "platform/services/SystemLinks.h"

#include <chrono>
#include <thread>
#include <vector>

namespace farmplay {

using namespace platform;

// Keeps the requests it passed on, to wait for them. Each ends within the client's own limits.
class SettlingHttp final : public HttpClient {
public:
    explicit SettlingHttp(HttpClient& client) : client_(client) {}

    using HttpClient::get;
    std::shared_ptr<HttpRequest> get(const std::string& url, HttpReplyStep step) override {
        auto request = client_.get(url, std::move(step));
        // Ownership is shared with the caller, so a request the game drops is still here to be
        // waited for.
        inFlight_.push_back(request);
        return request;
    }

    void settle() {
        for (const auto& request : inFlight_)
            while (!request->done())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        inFlight_.clear();
    }

private:
    HttpClient& client_;
    std::vector<std::shared_ptr<HttpRequest>> inFlight_;
};

ServiceBackends::ServiceBackends(Engine& engine, const ServiceSettings& settings, Links links, Network network)
    : engine_(engine), ads_(engine.log()), analytics_(engine.dataFolder() / "analytics.jsonl", engine.log()),
      http_(makeSystemHttp()), reachability_(settings.offline ? std::make_unique<FixedReachability>(false)
                                                              : makeSystemReachability()) {
    if (links == Links::System)
        opener_ = std::make_unique<SystemLinkOpener>(engine.log(), settings.storeUrl);
    else
        opener_ = std::make_unique<LoggingLinkOpener>(engine.log(), settings.storeUrl);
    // This wrapper and the gate below are built on http_ and opener_, which the class declares
    // before them and so destroys after them. Keep that order of members.
    if (network == Network::SettledEachFrame)
        settling_ = std::make_unique<SettlingHttp>(*http_);
    if (settings.parentalGate)
        gate_ = std::make_unique<ParentalGate>(*opener_, ads_.overlay, engine.log(), settings.storeUrl);

    Services& installed = services();
    installed.mediation = &ads_.mediation;
    installed.placementVideo = &ads_.placementVideo;
    installed.partnerVideo = &ads_.partnerVideo;
    installed.analytics = &analytics_;
    installed.links = gate_ ? gate_.get() : opener_.get();
    installed.http = settling_ ? static_cast<HttpClient*>(settling_.get()) : http_.get();
    installed.reachability = reachability_.get();
    installed.overlay = &ads_.overlay;
    installed.settings = settings;
    engine.input().setCapture(&ads_.overlay);
}

ServiceBackends::~ServiceBackends() {
    // Both resets run in the body, before the members go, so neither the input nor the
    // process-wide set is left pointing at a destroyed backend.
    engine_.input().setCapture(nullptr);
    useRecordingServices();
}

void ServiceBackends::beginFrame(double seconds) {
    if (settling_)
        settling_->settle();
    // The ads take a step, not a clock time: a frame at 1.50 after one at 1.25 advances them by
    // 0.25 seconds.
    ads_.advance(seconds - lastSeconds_, engine_.screen().width, engine_.screen().height);
    lastSeconds_ = seconds;
}

void ServiceBackends::drawOver(DrawList& list) const {
    ads_.overlay.draw(list);
}

Json ServiceBackends::dump() const {
    return ads_.describe();
}

} // namespace farmplay
