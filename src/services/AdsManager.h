#pragma once
// The game's one facade over the three ad services and the store link. The identifiers come
// from the scene files; the first AdsManager to reach its first frame initialises the services,
// once per run of the app.

#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <string>
#include <string_view>

namespace farm {

class AdsManager final : public platform::Component {
public:
    std::string PSVideoAdsID;
    std::string PSPartnerAppID;
    std::string PSPlacementID;
    std::string GooglePackage;
    // The other mobile store's values; nothing reads them on this platform.
    std::string APVideoAdsID;
    std::string ApPartnerAppID;
    std::string ApPlacementID;
    std::string AppleUrlLoc;

    static std::string videoAdsID;
    static std::string partnerAppID;
    static std::string partnerPlacementID;
    static std::string appURL;
    static bool FirstTimeFlag;

    static void ShowBannerAd();
    static void HideBannerAd();
    void InitializeVideoAds();
    static void InitializePartnerAds();
    static void loadPartnerAd();
    static void showPartnerAds();
    static void ShowVideoAd();
    static void showMediationInterstitial();
    static void RateUs();

    static void resetStatics();

protected:
    void awake() override;
    void start() override;

private:
    // The statics log through the engine of the latest AdsManager made.
    static void logInfo(std::string_view line);
    static platform::Ref<AdsManager> latest;
};

} // namespace farm
