#pragma once
// The three ad networks as the desktop stands in for them: ready states that come and go with
// time as a network's would, ads shown as panels of the overlay, and every call that asks for
// something written to the log at info level. The questions the game asks every frame (is it
// ready, is it available) are answered without a line. They keep their own clock, moved on by
// advance() with the frame's real time, so a run at a fixed frame rate repeats exactly.

#include "platform/base/Log.h"
#include "platform/content/JsonFwd.h"
#include "platform/services/AdServices.h"
#include "platform/services/ServiceOverlay.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// The mediation plug-in with the Murrel network behind it: a banner, and an interstitial that
// loads a while after it is asked for and again after each showing.
class SimulatedMediation final : public MediationAds {
public:
    static constexpr double interstitialLoadSeconds = 2.0;

    SimulatedMediation(ServiceOverlay& overlay, Log& log) : overlay_(overlay), log_(log) {}

    void showBanner(std::string_view network, BannerPosition position, BannerSize size) override;
    void hideBanner(std::string_view network) override;
    void loadInterstitial(std::string_view network) override;
    void showInterstitial(std::string_view network) override;

    bool interstitialLoaded() const;
    void advance(double realSeconds) { now_ += realSeconds; }
    // {"interstitial": "not requested" | "loading" | "loaded" | "showing"}
    Json describe() const;

private:
    ServiceOverlay& overlay_;
    Log& log_;
    double now_ = 0.0;
    std::optional<double> loadedAt_;
    bool showing_ = false;
};

// Kesto: placements by name ("" the default one), ready some seconds after initialize (the
// default one sooner), never while a video shows, and again a while after one closed. A video
// plays for lengthSeconds; its close button comes after closeAfterSeconds; closed before the end
// it was skipped.
class SimulatedPlacementVideo final : public PlacementVideoAds {
public:
    static constexpr double defaultReadySeconds = 2.0;
    static constexpr double namedReadySeconds = 5.0;
    static constexpr double reloadSeconds = 4.0;
    static constexpr double closeAfterSeconds = 5.0;
    static constexpr double lengthSeconds = 10.0;

    SimulatedPlacementVideo(ServiceOverlay& overlay, Log& log) : overlay_(overlay), log_(log) {}

    bool isSupported() const override { return true; }
    void initialize(std::string_view gameId, bool testMode) override;
    bool isReady(std::string_view placement) const override;
    // The result comes in a later advance(): Finished or Skipped when the panel closes, Failed
    // when nothing was ready.
    void show(std::string_view placement, std::function<void(VideoResult)> onResult) override;

    void advance(double realSeconds);
    // {"initialized": true, "ready": {"": true, "video": false, ...}}
    Json describe() const;

private:
    double readyAt(const std::string& placement) const;

    ServiceOverlay& overlay_;
    Log& log_;
    double now_ = 0.0;
    std::optional<double> initializedAt_;
    std::map<std::string, double, std::less<>> reloadedAt_;
    mutable std::set<std::string, std::less<>> asked_{"", "video"};
    bool showing_ = false;
    std::vector<std::function<void()>> failures_; // due at the next advance
};

// Obrix: a placement is available some seconds after it is loaded, and loads again by itself
// after it was played.
class SimulatedPartnerVideo final : public PartnerVideoAds {
public:
    static constexpr double loadSeconds = 3.0;
    static constexpr double closeAfterSeconds = 3.0;
    static constexpr double lengthSeconds = 8.0;

    SimulatedPartnerVideo(ServiceOverlay& overlay, Log& log) : overlay_(overlay), log_(log) {}

    void initialize(std::string_view appId) override;
    void load(std::string_view placementId) override;
    bool isAvailable(std::string_view placementId) const override;
    void play(std::string_view placementId) override;

    void advance(double realSeconds) { now_ += realSeconds; }
    // {"initialized": true, "available": {"placement": false, ...}}
    Json describe() const;

private:
    ServiceOverlay& overlay_;
    Log& log_;
    double now_ = 0.0;
    bool initialized_ = false;
    std::map<std::string, double, std::less<>> availableAt_;
    bool showing_ = false;
};

// The three with the overlay they show on, moved on together.
class SimulatedAds {
public:
    explicit SimulatedAds(Log& log)
        : mediation(overlay, log), placementVideo(overlay, log), partnerVideo(overlay, log) {}

    void advance(double realSeconds, int screenWidth, int screenHeight);
    // What the overlay shows and each network's states.
    Json describe() const;

    ServiceOverlay overlay;
    SimulatedMediation mediation;
    SimulatedPlacementVideo placementVideo;
    SimulatedPartnerVideo partnerVideo;
};

} // namespace platform
