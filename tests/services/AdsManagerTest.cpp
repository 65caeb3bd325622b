// The ad facade: the once-per-run start, the identifiers every copy brings, the interstitials'
// fallbacks, the partner video, the rating link, and the operations scene data calls by name.

#include "ServicesStage.h"

#include "platform/scene/GameObject.h"
#include "services/AdsManager.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using namespace services_stage;
using farm::AdsManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The suffix ends every identifier, so an expected call or static shows which copy of the
// component it came from. The value "other-store-" appears in none of the expected calls.
platform::Json adsScene(const std::string& suffix) {
    return {{"objects",
             {{{"name", "Ads"},
               {"components",
                {{{"type", "AdsManager"},
                  {"PSVideoAdsID", "kesto-" + suffix},
                  {"PSPartnerAppID", "obrix-app-" + suffix},
                  {"PSPlacementID", "obrix-placement-" + suffix},
                  {"GooglePackage", "com.example." + suffix},
                  {"APVideoAdsID", "other-store-" + suffix}}}}}}}};
}

class AdsManagerTest : public ServicesTest {
protected:
    void open(const std::string& suffix) {
        // Opening a second scene in the same world keeps the statics of `AdsManager`, which is how
        // a later copy finds the start already done. The step runs the scene's first frame, where
        // the starting work happens.
        world.openSceneText(adsScene(suffix).dump());
        world.step();
    }
};

TEST_F(AdsManagerTest, FirstFrameInitialisesEveryServiceInOrderAndShowsTheBanner) {
    open("a");
    // The order is part of the check: support is asked for before the video service is
    // initialised, and the partner service is initialised before its placement is loaded.
    EXPECT_THAT(recorder.calls, ElementsAre("Kesto.isSupported()", "Kesto.initialize(kesto-a, false)",
                                            "Obrix.initialize(obrix-app-a)", "Obrix.load(obrix-placement-a)",
                                            "Mediation.showBanner(Murrel, Top, Smart)",
                                            "Mediation.loadInterstitial(Murrel)", "Analytics.initialize()"));
    EXPECT_TRUE(world.log().contains("gameidf = obrix-app-a"));
    // This static marks the start as done for the rest of the run, across scenes.
    EXPECT_TRUE(AdsManager::FirstTimeFlag);
}

TEST_F(AdsManagerTest, LaterCopiesInitialiseNothingButCopyTheirIdentifiers) {
    open("a");
    // Drops the calls of the first copy's start, so that an empty list means the second copy made
    // none.
    recorder.calls.clear();
    open("b");
    EXPECT_THAT(recorder.calls, IsEmpty());
    // The statics always hold the identifiers of the copy that came last, although the services
    // were started with those of the first.
    EXPECT_EQ(AdsManager::videoAdsID, "kesto-b");
    EXPECT_EQ(AdsManager::partnerAppID, "obrix-app-b");
    EXPECT_EQ(AdsManager::partnerPlacementID, "obrix-placement-b");
    EXPECT_EQ(AdsManager::appURL, "com.example.b");
    // The line is logged by the start alone, so it is there once, with the first copy's
    // identifier.
    EXPECT_EQ(world.log().count("gameidf = obrix-app-a"), 1u);
    EXPECT_FALSE(world.log().contains("gameidf = obrix-app-b"));

    // The link is built from the static at the time of the call, so it names the second copy's
    // package.
    AdsManager::RateUs();
    EXPECT_THAT(recorder.callsTo("Links"), ElementsAre("Links.open(market://details?id=com.example.b)"));
}

TEST_F(AdsManagerTest, AnUnsupportedVideoServiceIsNeverInitialisedAndNeverReady) {
    recorder.placementVideoSupported = false;
    // Both placements are listed as ready, yet an unsupported service answers no for each of them.
    // `ShowVideoAd` still asks twice and then falls through to the mediation interstitial.
    recorder.readyPlacements = {"", "video"};
    open("a");
    EXPECT_THAT(recorder.callsTo("Kesto"), ElementsAre("Kesto.isSupported()"));
    recorder.calls.clear();
    AdsManager::ShowVideoAd();
    EXPECT_THAT(recorder.calls,
                ElementsAre("Kesto.isReady()", "Kesto.isReady(video)", "Mediation.showInterstitial(Murrel)"));
}

TEST_F(AdsManagerTest, ShowVideoAdTriesTheDefaultPlacementThenVideoThenTheMediationInterstitial) {
    struct Case {
        std::set<std::string, std::less<>> ready;
        std::vector<std::string> calls;
    };
    // An empty string stands for the default placement, which is asked for and shown without an
    // argument. It wins when both are ready, and "video" is then not even asked about. A ready
    // "rewarded" placement does not help, because `ShowVideoAd` never asks for it.
    const Case cases[] = {
        {{}, {"Kesto.isReady()", "Kesto.isReady(video)", "Mediation.showInterstitial(Murrel)"}},
        {{""}, {"Kesto.isReady()", "Kesto.show()"}},
        {{"video"}, {"Kesto.isReady()", "Kesto.isReady(video)", "Kesto.show(video)"}},
        {{"", "video"}, {"Kesto.isReady()", "Kesto.show()"}},
        {{"rewarded"}, {"Kesto.isReady()", "Kesto.isReady(video)", "Mediation.showInterstitial(Murrel)"}},
    };
    open("a");
    // One scene serves all cases: `ShowVideoAd` asks for readiness anew at each call, so replacing
    // the ready set is enough.
    for (const Case& c : cases) {
        recorder.readyPlacements = c.ready;
        recorder.calls.clear();
        AdsManager::ShowVideoAd();
        EXPECT_EQ(recorder.calls, c.calls) << c.calls.back();
    }
}

TEST_F(AdsManagerTest, PartnerVideoPlaysOnlyWhenAvailableAndHasNoFallback) {
    open("a");
    recorder.calls.clear();
    AdsManager::showPartnerAds();
    // The question is the only call. Unlike `ShowVideoAd`, an unavailable partner video does not
    // lead to the mediation interstitial.
    EXPECT_THAT(recorder.calls, ElementsAre("Obrix.isAvailable(obrix-placement-a)"));

    recorder.availablePartnerAds.insert("obrix-placement-a");
    recorder.calls.clear();
    AdsManager::showPartnerAds();
    EXPECT_THAT(recorder.calls,
                ElementsAre("Obrix.isAvailable(obrix-placement-a)", "Obrix.play(obrix-placement-a)"));
}

TEST_F(AdsManagerTest, RateUsOpensTheStorePageEvenForAnEmptyPackage) {
    // The component is given no identifiers at all, so the package is empty and the link ends
    // right after "id=". It is opened all the same.
    world.openSceneText(R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager"}]}]})");
    world.step();
    recorder.calls.clear();
    AdsManager::RateUs();
    EXPECT_THAT(recorder.calls, ElementsAre("Links.open(market://details?id=)"));
}

TEST_F(AdsManagerTest, SceneDataReachesTheStaticOperationsByName) {
    struct Case {
        const char* method;
        std::vector<std::string> calls;
    };
    // Nothing is marked ready or available in this test, so `ShowVideoAd` runs through to its last
    // fallback and `showPartnerAds` stops after its question.
    const Case cases[] = {
        {"ShowBannerAd", {"Mediation.showBanner(Murrel, Top, Smart)"}},
        {"HideBannerAd", {"Mediation.hideBanner(Murrel)"}},
        {"ShowVideoAd", {"Kesto.isReady()", "Kesto.isReady(video)", "Mediation.showInterstitial(Murrel)"}},
        {"showMediationInterstitial", {"Mediation.showInterstitial(Murrel)"}},
        {"showPartnerAds", {"Obrix.isAvailable(obrix-placement-a)"}},
        {"RateUs", {"Links.open(market://details?id=com.example.a)"}},
    };
    open("a");
    auto* ads = world.find("Ads")->getComponent<AdsManager>();
    for (const Case& c : cases) {
        recorder.calls.clear();
        // The operations are static, but a call by name goes through an instance, so the component
        // has to be found first. The returned value must be true for each name, which guards
        // against a renamed or unregistered method.
        EXPECT_TRUE(world.registry().call(*ads, c.method)) << c.method;
        EXPECT_EQ(recorder.calls, c.calls) << c.method;
    }
}

TEST_F(AdsManagerTest, EveryFarmSceneStartsTheServicesAndEndsItsFirstFrameWithTheBannerHidden) {
    for (const char* scene : {"3.CropFieldScene", "4.FarmHouseScene", "5.CowBarnScene", "7.HenShedIndoor"}) {
        // The recorder is replaced before the new world is made, so it holds this launch's calls
        // and no others. The fixture's own `recorder` is not used here.
        platform::RecordingServices& fresh = platform::useRecordingServices();
        TestWorld launch;
        launch.engine().openScene(scene);
        launch.step();
        const auto mediation = fresh.callsTo("Mediation");
        // `showBanner` and `loadInterstitial` appear for every scene, so each new world starts the
        // services again instead of finding the start done. The hide has to come after the show,
        // or the banner would stay on screen.
        EXPECT_THAT(mediation,
                    ElementsAre("Mediation.showBanner(Murrel, Top, Smart)",
                                "Mediation.loadInterstitial(Murrel)", "Mediation.hideBanner(Murrel)"))
            << scene;
        EXPECT_TRUE(AdsManager::FirstTimeFlag) << scene;
        EXPECT_EQ(AdsManager::appURL, "com.farmplayset.farmplay") << scene;
    }
}

} // namespace
