/*
 * Keeps one process-wide set of service pointers and the recorder they point to until something
 * else is installed. A single recorder object implements all seven interfaces, so calls to
 * different services land in one list in the order made. Its methods, internetReachable aside, add
 * one line of text to `calls`, and those that return an answer take it from public fields a test
 * fills in. useRecordingServices resets the recorder and the installed set together, so a test
 * that calls it first sees nothing of an earlier one.
 */
#include "platform/services/Services.h"

#include <string>

namespace platform {

namespace {

const char* name(BannerPosition position) { return position == BannerPosition::Top ? "Top" : "Bottom"; }
const char* name(BannerSize size) { return size == BannerSize::Smart ? "Smart" : "Standard"; }

std::string call(std::string_view service, std::string_view operation, std::string_view arguments = {}) {
    std::string text(service);
    text.append(".").append(operation).append("(").append(arguments).append(")");
    return text;
}

std::string join(std::string_view a, std::string_view b) { return std::string(a) + ", " + std::string(b); }

// Built on first use, so installed() can take its address while it is itself being initialised,
// whatever order the program's statics start in.
RecordingServices& recorder() {
    static RecordingServices instance;
    return instance;
}

// Every service pointing at the one recorder.
Services recordedServices() {
    RecordingServices& r = recorder();
    Services recorders;
    recorders.mediation = &r;
    recorders.placementVideo = &r;
    recorders.partnerVideo = &r;
    recorders.analytics = &r;
    recorders.links = &r;
    recorders.http = &r;
    recorders.reachability = &r;
    return recorders;
}

Services& installed() {
    static Services instance = recordedServices();
    return instance;
}

} // namespace

Services& services() { return installed(); }

RecordingServices& useRecordingServices() {
    RecordingServices& r = recorder();
    // Assigned in place, so pointers and references to the recorder stay good while its calls,
    // answers, callbacks and initialised flag go back to their defaults.
    r = RecordingServices{};
    // Replaces the whole set, which also clears the overlay pointer and puts the settings back to
    // their defaults.
    installed() = recordedServices();
    return r;
}

void RecordingServices::showBanner(std::string_view network, BannerPosition position, BannerSize size) {
    calls.push_back(call("Mediation", "showBanner", join(join(network, name(position)), name(size))));
}
void RecordingServices::hideBanner(std::string_view network) { calls.push_back(call("Mediation", "hideBanner", network)); }
void RecordingServices::loadInterstitial(std::string_view network) {
    calls.push_back(call("Mediation", "loadInterstitial", network));
}
void RecordingServices::showInterstitial(std::string_view network) {
    calls.push_back(call("Mediation", "showInterstitial", network));
}

// The const queries record too, which is why `calls` is mutable.
bool RecordingServices::isSupported() const {
    calls.push_back(call("Kesto", "isSupported"));
    return placementVideoSupported;
}
void RecordingServices::initialize(std::string_view gameId, bool testMode) {
    calls.push_back(call("Kesto", "initialize", join(gameId, testMode ? "true" : "false")));
    placementVideoInitialized_ = true;
}
bool RecordingServices::isReady(std::string_view placement) const {
    calls.push_back(call("Kesto", "isReady", placement));
    // A placement listed in readyPlacements still counts as not ready until the two-argument
    // initialize has run.
    return placementVideoInitialized_ && readyPlacements.contains(placement);
}
void RecordingServices::show(std::string_view placement, std::function<void(VideoResult)> onResult) {
    calls.push_back(call("Kesto", "show", placement));
    // An empty callback is not kept, so videoResults can be shorter than the number of shows; a
    // kept one waits there and is not run here.
    if (onResult)
        videoResults.push_back(std::move(onResult));
}

void RecordingServices::initialize(std::string_view appId) { calls.push_back(call("Obrix", "initialize", appId)); }
void RecordingServices::load(std::string_view placementId) { calls.push_back(call("Obrix", "load", placementId)); }
bool RecordingServices::isAvailable(std::string_view placementId) const {
    calls.push_back(call("Obrix", "isAvailable", placementId));
    return availablePartnerAds.contains(placementId);
}
void RecordingServices::play(std::string_view placementId) { calls.push_back(call("Obrix", "play", placementId)); }

void RecordingServices::initialize() { calls.push_back(call("Analytics", "initialize")); }
void RecordingServices::designEvent(std::string_view id) { calls.push_back(call("Analytics", "designEvent", id)); }
void RecordingServices::progressionEvent(ProgressionStatus status, std::string_view progression1,
                                         std::string_view progression2, int score) {
    calls.push_back(call("Analytics", "progressionEvent",
                         join(join(join(progressionStatusName(status), progression1), progression2), std::to_string(score))));
}

void RecordingServices::open(std::string_view url) { calls.push_back(call("Links", "open", url)); }

std::shared_ptr<HttpRequest> RecordingServices::get(const std::string& url, HttpReplyStep step) {
    calls.push_back(call("Http", "get", url));
    auto request = std::make_shared<HttpRequest>(url, std::move(step));
    // For a known URL the request is completed before the caller gets it back. The answer stays in
    // the map and serves later requests for the same URL.
    if (auto answer = answers.find(url); answer != answers.end())
        request->complete(answer->second);
    else
        waiting.push_back(request);
    return request;
}

bool RecordingServices::internetReachable() const { return reachable; }

std::vector<std::string> RecordingServices::callsTo(std::string_view service) const {
    std::vector<std::string> found;
    // The dot must follow the name at once, so "Http" does not pick up a service whose name merely
    // starts with it; the size test keeps that index in range.
    for (const std::string& text : calls)
        if (text.size() > service.size() && text.compare(0, service.size(), service) == 0 && text[service.size()] == '.')
            found.push_back(text);
    return found;
}

} // namespace platform
