/*
 * Simulates three ad services on one shared overlay and logs what they do. Each service compares
 * its own clock, moved on by SimulatedAds::advance, with stored ready times. Showing an ad checks
 * readiness, hands the overlay a panel and sets showing_; the panel's onClose clears showing_ and
 * sets the time of the next load. The overlay can refuse a panel, so a ready ad may still not
 * show.
 */
#include "platform/services/AdSimulators.h"

#include "platform/content/Json.h"

#include <cstdio>

namespace platform {

namespace {
// The same hair of tolerance as the engine's timed waits.
constexpr double tolerance = 1e-6;

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string placementName(std::string_view placement) {
    return placement.empty() ? "the default placement" : "placement " + inQuotes(placement);
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

const char* resultName(VideoResult result) {
    switch (result) {
    case VideoResult::Finished:
        return "finished";
    case VideoResult::Skipped:
        return "skipped";
    case VideoResult::Failed:
        return "failed";
    }
    return "?";
}
} // namespace

void SimulatedMediation::showBanner(std::string_view network, BannerPosition position, BannerSize size) {
    const bool top = position == BannerPosition::Top;
    const bool smart = size == BannerSize::Smart;
    overlay_.showBanner(position, size, std::string(network) + " banner");
    log_.info(std::string(network) + " banner shown at the " + (top ? "top" : "bottom") + " (" +
              (smart ? "smart" : "standard") + ")");
}

void SimulatedMediation::hideBanner(std::string_view network) {
    overlay_.hideBanner();
    log_.info(std::string(network) + " banner hidden");
}

void SimulatedMediation::loadInterstitial(std::string_view network) {
    // A repeated request keeps the first time, so asking every frame cannot push the load back.
    if (!loadedAt_)
        loadedAt_ = now_ + interstitialLoadSeconds;
    log_.info(std::string(network) + " interstitial loading");
}

bool SimulatedMediation::interstitialLoaded() const {
    // loadedAt_ holds the moment loading will end, set ahead of time. The tolerance absorbs
    // rounding in the summed frame times: ten steps of 0.1 add up to slightly under 1.0 and still
    // count as 1.0.
    return loadedAt_ && !showing_ && now_ + tolerance >= *loadedAt_;
}

void SimulatedMediation::showInterstitial(std::string_view network) {
    const std::string name(network);
    if (!interstitialLoaded()) {
        log_.info(name + " interstitial not loaded: nothing shown");
        return;
    }
    ServiceOverlay::Panel panel;
    panel.kind = ServiceOverlay::PanelKind::Interstitial;
    panel.title = name + " interstitial";
    // May run long after this call, so the name is captured as a copy. now_ is read at closing,
    // which makes the next load start then and not when the ad opened.
    panel.onClose = [this, name](double shown) {
        showing_ = false;
        loadedAt_ = now_ + interstitialLoadSeconds;
        log_.info(name + " interstitial closed after " + seconds(shown) + "; loading the next");
    };
    if (!overlay_.showPanel(std::move(panel))) {
        log_.info(name + " interstitial not shown: another ad is on the screen");
        return;
    }
    showing_ = true;
    log_.info(name + " interstitial shown");
}

Json SimulatedMediation::describe() const {
    // showing_ is asked before interstitialLoaded(), which is false during a show and would make
    // the state read "loading".
    const char* state = !loadedAt_             ? "not requested"
                        : showing_             ? "showing"
                        : interstitialLoaded() ? "loaded"
                                               : "loading";
    return {{"interstitial", state}};
}

void SimulatedPlacementVideo::initialize(std::string_view gameId, bool testMode) {
    // A second call must not move initializedAt_, since first-time readiness is counted from it.
    if (initializedAt_) {
        log_.info("Kesto already initialised; game id " + inQuotes(gameId) + " ignored");
        return;
    }
    initializedAt_ = now_;
    log_.info("Kesto initialised with game id " + inQuotes(gameId) + (testMode ? " in test mode" : ""));
}

// Needs initializedAt_ to be set, as a placement without a reload entry dereferences it; callers
// test it first. Until its first video closes, a placement is timed from initialisation, not from
// the first question about it.
double SimulatedPlacementVideo::readyAt(const std::string& placement) const {
    if (auto reloaded = reloadedAt_.find(placement); reloaded != reloadedAt_.end())
        return reloaded->second;
    return *initializedAt_ + (placement.empty() ? defaultReadySeconds : namedReadySeconds);
}

bool SimulatedPlacementVideo::isReady(std::string_view placement) const {
    // Recorded even when the answer is no, so that describe() can list the placement.
    asked_.emplace(placement);
    return initializedAt_ && !showing_ && now_ + tolerance >= readyAt(std::string(placement));
}

void SimulatedPlacementVideo::show(std::string_view placement, std::function<void(VideoResult)> onResult) {
    const std::string name(placement);
    // The Failed result is queued for the next advance(), so the caller's code is not re-entered
    // from inside show(). The queued call holds its own copy of onResult, because the locals of
    // show() are gone by then.
    auto fail = [&](const std::string& why) {
        log_.info("Kesto video of " + placementName(name) + " not shown: " + why);
        if (onResult)
            failures_.push_back([onResult] { onResult(VideoResult::Failed); });
    };
    if (!isReady(name))
        return fail(initializedAt_ ? "not ready" : "Kesto is not initialised");
    ServiceOverlay::Panel panel;
    panel.kind = ServiceOverlay::PanelKind::Video;
    panel.title = name.empty() ? "Kesto video" : "Kesto video: " + name;
    panel.closeAfterSeconds = closeAfterSeconds;
    panel.lengthSeconds = lengthSeconds;
    panel.onClose = [this, name, onResult](double shown) {
        // State is settled before onResult runs: a callback that asks isReady() finds the
        // placement reloading, not still showing.
        showing_ = false;
        reloadedAt_[name] = now_ + reloadSeconds;
        // If lengthSeconds were 15, closing at 15 or a hair before would be Finished and closing
        // at 9 would be Skipped.
        const VideoResult result =
            shown + tolerance >= lengthSeconds ? VideoResult::Finished : VideoResult::Skipped;
        log_.info("Kesto video of " + placementName(name) + " closed after " + seconds(shown) + ": " +
                  resultName(result));
        if (onResult)
            onResult(result);
    };
    if (!overlay_.showPanel(std::move(panel)))
        return fail("another ad is on the screen");
    showing_ = true;
    log_.info("Kesto video of " + placementName(name) + " shown");
}

void SimulatedPlacementVideo::advance(double realSeconds) {
    now_ += realSeconds;
    // Taken out of failures_ first, because a callback may call show() and fail again; that adds
    // to failures_ during the loop, and the new entry waits for the next advance().
    const std::vector<std::function<void()>> due = std::move(failures_);
    failures_.clear();
    for (const auto& call : due)
        call();
}

Json SimulatedPlacementVideo::describe() const {
    Json ready = Json::object();
    for (const std::string& placement : asked_)
        ready[placement] = initializedAt_ && !showing_ && now_ + tolerance >= readyAt(placement);
    return {{"initialized", initializedAt_.has_value()}, {"ready", ready}};
}

void SimulatedPartnerVideo::initialize(std::string_view appId) {
    initialized_ = true;
    log_.info("Obrix initialised with app id " + inQuotes(appId));
}

void SimulatedPartnerVideo::load(std::string_view placementId) {
    if (!initialized_) {
        log_.info("Obrix placement " + inQuotes(placementId) + " not loaded: Obrix is not initialised");
        return;
    }
    // try_emplace leaves an existing entry as it is, so loading an available placement again does
    // not make it wait.
    availableAt_.try_emplace(std::string(placementId), now_ + loadSeconds);
    log_.info("Obrix placement " + inQuotes(placementId) + " loading");
}

bool SimulatedPartnerVideo::isAvailable(std::string_view placementId) const {
    auto loaded = availableAt_.find(placementId);
    return loaded != availableAt_.end() && !showing_ && now_ + tolerance >= loaded->second;
}

void SimulatedPartnerVideo::play(std::string_view placementId) {
    const std::string name(placementId);
    if (!isAvailable(name)) {
        log_.info("Obrix placement " + inQuotes(name) + " has nothing to play");
        return;
    }
    ServiceOverlay::Panel panel;
    panel.kind = ServiceOverlay::PanelKind::Video;
    panel.title = "Obrix video";
    panel.closeAfterSeconds = closeAfterSeconds;
    panel.lengthSeconds = lengthSeconds;
    panel.onClose = [this, name](double shown) {
        showing_ = false;
        // Overwrites, unlike load(): the old time has passed, and keeping it would make the
        // placement available again at once.
        availableAt_[name] = now_ + loadSeconds;
        log_.info("Obrix video of placement " + inQuotes(name) + " closed after " + seconds(shown) +
                  "; loading the next");
    };
    if (!overlay_.showPanel(std::move(panel))) {
        log_.info("Obrix placement " + inQuotes(name) + " not played: another ad is on the screen");
        return;
    }
    showing_ = true;
    log_.info("Obrix video of placement " + inQuotes(name) + " playing");
}

Json SimulatedPartnerVideo::describe() const {
    Json available = Json::object();
    for (const auto& [placement, at] : availableAt_)
        available[placement] = isAvailable(placement);
    return {{"initialized", initialized_}, {"available", available}};
}

void SimulatedAds::advance(double realSeconds, int screenWidth, int screenHeight) {
    // The clocks move before the overlay, so a panel that closes during overlay.advance counts its
    // next load from this frame's time, not the last one's.
    mediation.advance(realSeconds);
    placementVideo.advance(realSeconds);
    partnerVideo.advance(realSeconds);
    overlay.advance(realSeconds, screenWidth, screenHeight);
}

Json SimulatedAds::describe() const {
    Json state = overlay.describe();
    state["murrel"] = mediation.describe();
    state["kesto"] = placementVideo.describe();
    state["obrix"] = partnerVideo.describe();
    return state;
}

} // namespace platform
