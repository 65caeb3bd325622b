/*
 * Passes the game's ad and store requests on to the platform services, through statics that can be
 * called without an instance. awake() copies the scene's identifiers into the static fields, and
 * start() uses them to initialise the services while FirstTimeFlag is still false. A later
 * AdsManager therefore refreshes the identifiers without a second initialisation.
 */
#include "services/AdsManager.h"

#include "platform/base/Log.h"
#include "platform/services/Services.h"
#include "services/Analytics.h"

namespace farm {

using namespace platform;

namespace {
// The network the mediation plug-in serves the banner and its interstitial from.
constexpr std::string_view murrel = "Murrel";
// The Kesto service's own placement besides its default one.
constexpr std::string_view videoPlacement = "video";
} // namespace

std::string AdsManager::videoAdsID;
std::string AdsManager::partnerAppID;
std::string AdsManager::partnerPlacementID;
std::string AdsManager::appURL;
bool AdsManager::FirstTimeFlag = false;
Ref<AdsManager> AdsManager::latest;

// Clearing FirstTimeFlag lets the next start() initialise the services again; with latest dropped,
// logInfo writes nothing until another awake().
void AdsManager::resetStatics() {
    videoAdsID.clear();
    partnerAppID.clear();
    partnerPlacementID.clear();
    appURL.clear();
    FirstTimeFlag = false;
    latest = nullptr;
}

void AdsManager::awake() {
    latest = this;
    videoAdsID = PSVideoAdsID;
    partnerAppID = PSPartnerAppID;
    partnerPlacementID = PSPlacementID;
    appURL = GooglePackage;
}

void AdsManager::start() {
    if (FirstTimeFlag)
        return;
    FirstTimeFlag = true;
    InitializeVideoAds();
    // The partner service is initialised before its first load, and both calls read the
    // identifiers that awake() copied.
    InitializePartnerAds();
    loadPartnerAd();
    ShowBannerAd();
    services().mediation->loadInterstitial(murrel);
    Analytics::init();
}

void AdsManager::logInfo(std::string_view line) {
    if (AdsManager* manager = latest.get())
        manager->log().info(line);
}

void AdsManager::ShowBannerAd() {
    services().mediation->showBanner(murrel, BannerPosition::Top, BannerSize::Smart);
}

void AdsManager::HideBannerAd() {
    services().mediation->hideBanner(murrel);
}

void AdsManager::InitializeVideoAds() {
    if (services().placementVideo->isSupported())
        services().placementVideo->initialize(videoAdsID, false);
}

void AdsManager::InitializePartnerAds() {
    logInfo("gameidf = " + partnerAppID);
    services().partnerVideo->initialize(partnerAppID);
}

void AdsManager::loadPartnerAd() {
    services().partnerVideo->load(partnerPlacementID);
}

void AdsManager::showPartnerAds() {
    if (services().partnerVideo->isAvailable(partnerPlacementID))
        services().partnerVideo->play(partnerPlacementID);
}

// Tries the service's default placement, then the "video" one, and shows the mediation
// interstitial when neither is ready. One call starts at most one of the three.
void AdsManager::ShowVideoAd() {
    PlacementVideoAds& video = *services().placementVideo;
    if (video.isReady({})) {
        video.show({});
        return;
    }
    if (video.isReady(videoPlacement)) {
        video.show(videoPlacement);
        return;
    }
    showMediationInterstitial();
}

void AdsManager::showMediationInterstitial() {
    services().mediation->showInterstitial(murrel);
}

void AdsManager::RateUs() {
    services().links->open("market://details?id=" + appURL);
}

} // namespace farm
