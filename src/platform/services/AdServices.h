#pragma once
// The three ad services as the game asks things of them. On a phone each is a vendor's SDK; here
// each has a simulator (seen in the player) and a recorder (for tests).

#include <functional>
#include <string_view>

namespace platform {

enum class BannerPosition { Top, Bottom };
enum class BannerSize { Smart, Standard };

// The ad mediation plug-in; the game reaches the Murrel network through it.
class MediationAds {
public:
    virtual ~MediationAds() = default;
    virtual void showBanner(std::string_view network, BannerPosition position, BannerSize size) = 0;
    // The network's banner of the default placement.
    virtual void hideBanner(std::string_view network) = 0;
    virtual void loadInterstitial(std::string_view network) = 0;
    virtual void showInterstitial(std::string_view network) = 0;
};

enum class VideoResult { Finished, Skipped, Failed };

// The Kesto placement video service; an empty placement name is its default placement.
class PlacementVideoAds {
public:
    virtual ~PlacementVideoAds() = default;
    virtual bool isSupported() const = 0;
    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    // Never ready before initialize.
    virtual bool isReady(std::string_view placement) const = 0;
    // `onResult` comes on the main thread when the video ends.
    virtual void show(std::string_view placement, std::function<void(VideoResult)> onResult = {}) = 0;
};

// The Obrix partner video network.
class PartnerVideoAds {
public:
    virtual ~PartnerVideoAds() = default;
    virtual void initialize(std::string_view appId) = 0;
    virtual void load(std::string_view placementId) = 0;
    virtual bool isAvailable(std::string_view placementId) const = 0;
    virtual void play(std::string_view placementId) = 0;
};

} // namespace platform
