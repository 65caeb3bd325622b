#pragma once
// The services a run of farmplay talks to, installed as the process-wide set while it lives and
// replaced by the recorders when it goes: the ad networks' simulators with their overlay, the
// analytics file in the data folder, HTTP and reachability (or none, offline), and a link
// opener: the system's in the window, one that only logs in headless runs, behind the
// grown-up's question when the settings ask for it. A headless run's frames take no real time,
// so there each frame first waits for the requests in flight: their answers come in the frame
// after they are asked, however fast the network is, and a run is the same every time.

#include "platform/Engine.h"
#include "platform/content/Json.h"
#include "platform/render/DrawList.h"
#include "platform/services/AdSimulators.h"
#include "platform/services/AnalyticsFile.h"
#include "platform/services/ServiceSettings.h"

#include <memory>

namespace platform {
class HttpClient;
class LinkOpener;
class Reachability;
} // namespace platform

namespace farmplay {

class ServiceBackends {
public:
    enum class Links { System, Logging };

    enum class Network { AsItComes, SettledEachFrame };

    ServiceBackends(platform::Engine& engine, const platform::ServiceSettings& settings, Links links,
                    Network network = Network::AsItComes);
    ~ServiceBackends();
    ServiceBackends(const ServiceBackends&) = delete;
    ServiceBackends& operator=(const ServiceBackends&) = delete;

    // Before the frame that begins at `seconds` of the run's clock, after its input was fed.
    void beginFrame(double seconds);
    // The banner and the panel, over everything the frame's list holds so far.
    void drawOver(platform::DrawList& list) const;
    // The "services" entry of the dump.
    platform::Json dump() const;

private:
    platform::Engine& engine_;
    platform::SimulatedAds ads_;
    platform::AnalyticsFile analytics_;
    std::unique_ptr<platform::HttpClient> http_;
    std::unique_ptr<class SettlingHttp> settling_; // in front of http_, when frames wait for it
    std::unique_ptr<platform::Reachability> reachability_;
    std::unique_ptr<platform::LinkOpener> opener_;
    std::unique_ptr<platform::LinkOpener> gate_;
    double lastSeconds_ = 0.0;
};

} // namespace farmplay
