/*
 * Makes the service behaviours known to the registry by name, with their settable fields and the
 * methods that can be called by name. It also hands over the resets for state held outside any
 * scene. Both kinds of string are keys used by data, so they must survive a rename of the C++
 * member.
 */
#include "services/ServiceComponents.h"

#include "services/AdsManager.h"
#include "services/GameManager.h"
#include "services/LoadImage.h"
#include "services/ShowImage.h"

namespace farm {

void registerServiceComponents(platform::ComponentRegistry& registry) {
    // Static functions are registered in the same way as member functions.
    registry.add<AdsManager>("AdsManager")
        .field("PSVideoAdsID", &AdsManager::PSVideoAdsID)
        .field("PSPartnerAppID", &AdsManager::PSPartnerAppID)
        .field("PSPlacementID", &AdsManager::PSPlacementID)
        .field("GooglePackage", &AdsManager::GooglePackage)
        .field("APVideoAdsID", &AdsManager::APVideoAdsID)
        .field("ApPartnerAppID", &AdsManager::ApPartnerAppID)
        .field("ApPlacementID", &AdsManager::ApPlacementID)
        .field("AppleUrlLoc", &AdsManager::AppleUrlLoc)
        .method("ShowBannerAd", &AdsManager::ShowBannerAd)
        .method("HideBannerAd", &AdsManager::HideBannerAd)
        .method("ShowVideoAd", &AdsManager::ShowVideoAd)
        .method("showMediationInterstitial", &AdsManager::showMediationInterstitial)
        .method("showPartnerAds", &AdsManager::showPartnerAds)
        .method("RateUs", &AdsManager::RateUs);
    // Statics outlive the components, so a fresh launch within one process needs both resets: one
    // allows the services to be initialised again, the other forgets the fetched promotion.
    registry.addStaticsReset(&AdsManager::resetStatics);
    registry.addStaticsReset(&GameManager::resetStatics);

    registry.add<LoadImage>("LoadImage").field("serverId", &LoadImage::serverId);

    // The popup and backdrop are references that the scene fills in; showimage() replaces whatever
    // mygamelink was given.
    registry.add<ShowImage>("ShowImage")
        .field("imageToDisplay", &ShowImage::imageToDisplay)
        .field("blackTexture", &ShowImage::blackTexture)
        .field("mygamelink", &ShowImage::mygamelink)
        .method("showimage", &ShowImage::showimage)
        .method("crossbutton", &ShowImage::crossbutton)
        .method("adLinkbutton", &ShowImage::adLinkbutton);
}

} // namespace farm
