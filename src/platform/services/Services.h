#pragma once
// The outside world the game talks to besides screen and speakers: ad networks, analytics, the
// system's link opener, HTTP and the network's status. On a phone these SDKs are process-wide,
// and the game's static facades (AdsManager, Analytics) call them with no scene at hand, so they
// are one process-wide set here too. It starts as recorders; a front end installs real backends.

#include "platform/net/Http.h"
#include "platform/net/Reachability.h"
#include "platform/services/AdServices.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/ServiceSettings.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class ServiceOverlay;

struct Services {
    MediationAds* mediation = nullptr;
    PlacementVideoAds* placementVideo = nullptr; // Kesto
    PartnerVideoAds* partnerVideo = nullptr;     // Obrix
    AnalyticsService* analytics = nullptr;
    LinkOpener* links = nullptr;
    HttpClient* http = nullptr;
    Reachability* reachability = nullptr;
    // Drawn over the game and taking the pointer while it shows a panel; none with recorders.
    ServiceOverlay* overlay = nullptr;
    ServiceSettings settings;
};

Services& services();

// Every call, as text in the order made ("Mediation.showBanner(Murrel, Top, Smart)"), with
// answers a test sets: which placements are ready, what a URL answers.
class RecordingServices final : public MediationAds,
                                public PlacementVideoAds,
                                public PartnerVideoAds,
                                public AnalyticsService,
                                public LinkOpener,
                                public HttpClient,
                                public Reachability {
public:
    void showBanner(std::string_view network, BannerPosition position, BannerSize size) override;
    void hideBanner(std::string_view network) override;
    void loadInterstitial(std::string_view network) override;
    void showInterstitial(std::string_view network) override;

    bool isSupported() const override;
    void initialize(std::string_view gameId, bool testMode) override;
    bool isReady(std::string_view placement) const override;
    void show(std::string_view placement, std::function<void(VideoResult)> onResult) override;

    void initialize(std::string_view appId) override;
    void load(std::string_view placementId) override;
    bool isAvailable(std::string_view placementId) const override;
    void play(std::string_view placementId) override;

    void initialize() override;
    void designEvent(std::string_view id) override;
    void progressionEvent(ProgressionStatus status, std::string_view progression1, std::string_view progression2,
                          int score) override;

    void open(std::string_view url) override;

    // Answered at once from `answers` (by the whole URL); otherwise left waiting in `waiting`
    // until a test completes it. The reply step runs where it is completed.
    using HttpClient::get;
    std::shared_ptr<HttpRequest> get(const std::string& url, HttpReplyStep step) override;
    bool internetReachable() const override;

    // Calls of one service only: "Mediation", "Kesto", "Obrix", "Analytics", "Links", "Http".
    std::vector<std::string> callsTo(std::string_view service) const;

    mutable std::vector<std::string> calls;
    bool placementVideoSupported = true;
    std::set<std::string, std::less<>> readyPlacements;  // Kesto, once initialised; "" is the default
    std::set<std::string, std::less<>> availablePartnerAds; // Obrix
    std::vector<std::function<void(VideoResult)>> videoResults; // the callbacks of shown videos
    std::map<std::string, HttpResponse, std::less<>> answers;
    std::deque<std::shared_ptr<HttpRequest>> waiting;
    bool reachable = true;

private:
    bool placementVideoInitialized_ = false;
};

// The recorders, cleared, installed as every service, with default settings: for tests.
RecordingServices& useRecordingServices();

} // namespace platform
