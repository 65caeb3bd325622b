/*
 * Drives the simulated ad services in fixed frames and checks when each ad is ready, what its
 * panel does and what is logged. A test calls a service, advances SimulatedAds, presses the close
 * button if a panel must end, then advances once more: callbacks and reloads come in a frame, not
 * in the input event. The services of one SimulatedAds share one overlay, so an ad on the screen
 * keeps another from showing. States are read from the service's own queries, from describe() and
 * from the captured log.
 */
#include "platform/services/AdSimulators.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr int screenWidth = 800, screenHeight = 600;
// 0.1 has no exact binary form, so sums and quotients of it drift a little. The loops below round
// or leave a small margin for that reason.
constexpr double frameSeconds = 0.1;

class AdSimulatorsTest : public testing::Test {
protected:
    AdSimulatorsTest() { log.addSink(lines); }

    // Rounds to whole frames instead of cutting off. 5.0 - 4.9 is a little under 0.1, so the plain
    // quotient would become 0 frames; with 0.5 added it becomes 1.
    void run(double seconds) {
        for (int frames = int(seconds / frameSeconds + 0.5); frames > 0; --frames)
            ads.advance(frameSeconds, screenWidth, screenHeight);
    }
    // A press and a lift of the mouse on the panel's close button.
    void pressClose() {
        // The box comes from layout(), with the screen size that run() uses, so the press follows
        // the button if the panel is laid out differently. Callers run a frame afterwards to let
        // the close take effect.
        const ScreenRect close = ServiceOverlay::layout(screenWidth, screenHeight, BannerPosition::Top).close;
        const Vec2 middle = 0.5f * (close.min + close.max);
        ads.overlay.pointerDown(PointerCapture::mouse, middle);
        ads.overlay.pointerUp(PointerCapture::mouse, middle, false);
    }

    // Must stay ahead of ads, which is built from it. Members are destroyed in reverse order, so
    // the log outlives the simulators.
    Log log;
    CapturingLogSink lines;
    SimulatedAds ads{log};
};

TEST_F(AdSimulatorsTest, KestoPlacementsGetReadyOnTheirTimelineAfterInitialize) {
    PlacementVideoAds& kesto = ads.placementVideo;
    EXPECT_TRUE(kesto.isSupported());
    // Longer than any time in the timeline below, which shows that loading counts from
    // initialize() and not from construction.
    run(10.0);
    EXPECT_FALSE(kesto.isReady("")) << "never ready before initialize";
    kesto.initialize("1234", false);
    // Times since initialize(). The rows at 1.9 and 4.9 lie one frame before a placement gets
    // ready, those at 2.0 and 5.0 on the very frame.
    const struct {
        double at;
        bool defaultReady, videoReady;
    } timeline[] = {
        {0.0, false, false}, {1.9, false, false}, {2.0, true, false}, {4.9, true, false}, {5.0, true, true}};
    double now = 0.0;
    for (const auto& moment : timeline) {
        // Only the difference is run, because the simulator keeps its time between rows: 0, 19, 1,
        // 29 and 1 frames, 50 in all for 5.0 seconds.
        run(moment.at - now);
        now = moment.at;
        SCOPED_TRACE(moment.at);
        EXPECT_EQ(kesto.isReady(""), moment.defaultReady);
        EXPECT_EQ(kesto.isReady("video"), moment.videoReady);
    }
    EXPECT_TRUE(lines.contains("Kesto initialised with game id \"1234\""));
}

// The result comes when the panel closes, in a frame, never inside show(): Finished once the video
// has played to its end, Skipped before, Failed when nothing was ready.
TEST_F(AdSimulatorsTest, KestoGivesTheVideosResultWhenItsPanelCloses) {
    const struct {
        const char* name;
        double initializedFor;
        double watched;
        // Each case must give a value, since the loop dereferences it without asking.
        std::optional<VideoResult> expected;
    } cases[] = {
        {"watched to the end", 6.0, SimulatedPlacementVideo::lengthSeconds, VideoResult::Finished},
        {"closed as soon as it can be", 6.0, SimulatedPlacementVideo::closeAfterSeconds,
         VideoResult::Skipped},
        {"not ready yet", 1.0, 0.0, VideoResult::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new simulator for each case, so no loading time or open panel carries over from the
        // one before.
        SimulatedAds fresh(log);
        PlacementVideoAds& kesto = fresh.placementVideo;
        kesto.initialize("1", false);
        // Ten additions of 0.1 give slightly less than 1.0. Without the margin the loop would run
        // an eleventh frame for the 1.0 case.
        for (double t = 0; t < c.initializedFor - 1e-9; t += frameSeconds)
            fresh.advance(frameSeconds, screenWidth, screenHeight);
        std::vector<VideoResult> results;
        kesto.show("rewardedVideo", [&](VideoResult result) { results.push_back(result); });
        EXPECT_TRUE(results.empty()) << "not inside show()";
        // A video that was not ready has no panel to watch or close, so that case goes straight to
        // the frame that delivers Failed.
        if (*c.expected != VideoResult::Failed) {
            ASSERT_TRUE(fresh.overlay.panelShown());
            EXPECT_EQ(fresh.overlay.panel()->kind, ServiceOverlay::PanelKind::Video);
            EXPECT_FALSE(kesto.isReady("rewardedVideo")) << "not ready while it shows";
            for (double t = 0; t < c.watched - 1e-9; t += frameSeconds)
                fresh.advance(frameSeconds, screenWidth, screenHeight);
            const ScreenRect close =
                ServiceOverlay::layout(screenWidth, screenHeight, BannerPosition::Top).close;
            // Just inside the box's corner, and with finger 0 where pressClose() uses the mouse.
            fresh.overlay.pointerDown(0, close.min + Vec2(2.0f));
            fresh.overlay.pointerUp(0, close.min + Vec2(2.0f), false);
            EXPECT_FALSE(fresh.overlay.panelShown());
            EXPECT_TRUE(results.empty()) << "not inside the input event";
        }
        fresh.advance(frameSeconds, screenWidth, screenHeight);
        // Comparing the whole list also proves that the callback ran exactly once.
        EXPECT_EQ(results, std::vector<VideoResult>{*c.expected});
    }
}

TEST_F(AdSimulatorsTest, TheVideoPanelCountsDownBeforeItsCloseButtonWorks) {
    ads.placementVideo.initialize("1", false);
    run(2.0);
    std::vector<VideoResult> results;
    ads.placementVideo.show("", [&](VideoResult result) { results.push_back(result); });
    // Stops one frame short of the moment the button starts to work.
    run(SimulatedPlacementVideo::closeAfterSeconds - frameSeconds);
    EXPECT_FALSE(ads.describe()["panel"]["closable"].get<bool>());
    // This press comes too early and is not remembered: the next frame makes the button work, yet
    // the panel stays until it is pressed again.
    pressClose();
    run(frameSeconds);
    EXPECT_TRUE(ads.overlay.panelShown()) << "the close button is not there yet";
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(ads.describe()["panel"]["closable"].get<bool>());
    pressClose();
    run(frameSeconds);
    EXPECT_FALSE(ads.overlay.panelShown());
    EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Skipped});
}

TEST_F(AdSimulatorsTest, AShownKestoPlacementReloadsByItselfAWhileAfterItCloses) {
    ads.placementVideo.initialize("1", false);
    run(2.0);
    // No callback is given, so closing the panel must also work with nobody to tell.
    ads.placementVideo.show("", {});
    run(SimulatedPlacementVideo::closeAfterSeconds);
    pressClose();
    // The close is handled in this frame and the reload counts from its end, so the placement is
    // ready exactly reloadSeconds later and not a frame sooner.
    run(frameSeconds);
    EXPECT_FALSE(ads.placementVideo.isReady(""));
    run(SimulatedPlacementVideo::reloadSeconds - frameSeconds);
    EXPECT_FALSE(ads.placementVideo.isReady(""));
    run(frameSeconds);
    EXPECT_TRUE(ads.placementVideo.isReady(""));
}

TEST_F(AdSimulatorsTest, TheMurrelInterstitialLoadsShowsAndLoadsAgain) {
    MediationAds& murrel = ads.mediation;
    murrel.showInterstitial("Murrel");
    EXPECT_FALSE(ads.overlay.panelShown()) << "never asked to load";
    murrel.loadInterstitial("Murrel");
    run(SimulatedMediation::interstitialLoadSeconds - frameSeconds);
    // A refused request is not kept for later: one frame on, the state is "loaded" and not
    // "showing".
    murrel.showInterstitial("Murrel");
    EXPECT_FALSE(ads.overlay.panelShown()) << "still loading";
    EXPECT_EQ(ads.describe()["murrel"]["interstitial"], "loading");
    run(frameSeconds);
    EXPECT_EQ(ads.describe()["murrel"]["interstitial"], "loaded");
    murrel.showInterstitial("Murrel");
    ASSERT_TRUE(ads.overlay.panelShown());
    EXPECT_EQ(ads.overlay.panel()->title, "Murrel interstitial");
    EXPECT_EQ(ads.describe()["murrel"]["interstitial"], "showing");
    pressClose();
    run(frameSeconds);
    // Closing starts the next load by itself; the test calls loadInterstitial() only once.
    EXPECT_EQ(ads.describe()["murrel"]["interstitial"], "loading");
    run(SimulatedMediation::interstitialLoadSeconds);
    EXPECT_EQ(ads.describe()["murrel"]["interstitial"], "loaded");
    // The whole log in order, so an extra line fails too. The time is 0.0 s because the panel was
    // closed with no frame between showing and pressing.
    EXPECT_EQ(lines.texts(), (std::vector<std::string>{
                                 "Murrel interstitial not loaded: nothing shown",
                                 "Murrel interstitial loading",
                                 "Murrel interstitial not loaded: nothing shown",
                                 "Murrel interstitial shown",
                                 "Murrel interstitial closed after 0.0 s; loading the next",
                             }));
}

TEST_F(AdSimulatorsTest, TheBannerShowsWhereAskedUntilHidden) {
    ads.mediation.showBanner("Murrel", BannerPosition::Top, BannerSize::Smart);
    // Read without running a frame: showing and hiding a banner take effect at once, unlike the
    // closing of a panel.
    EXPECT_EQ(ads.describe()["banner"],
              (Json{{"position", "top"}, {"size", "smart"}, {"label", "Murrel banner"}}));
    ads.mediation.hideBanner("Murrel");
    EXPECT_TRUE(ads.describe()["banner"].is_null());
    EXPECT_EQ(lines.texts(),
              (std::vector<std::string>{"Murrel banner shown at the top (smart)", "Murrel banner hidden"}));
}

TEST_F(AdSimulatorsTest, ObrixIsAvailableAfterLoadingAndAgainAfterPlaying) {
    PartnerVideoAds& obrix = ads.partnerVideo;
    // A load asked for before initialize() is dropped, not queued, so it has to be asked for again
    // below.
    obrix.load("p1");
    run(SimulatedPartnerVideo::loadSeconds);
    EXPECT_FALSE(obrix.isAvailable("p1")) << "loaded before initialize";
    obrix.initialize("app");
    obrix.load("p1");
    run(SimulatedPartnerVideo::loadSeconds - frameSeconds);
    EXPECT_FALSE(obrix.isAvailable("p1"));
    // Playing too early only logs a line. The load goes on undisturbed and ends one frame later.
    obrix.play("p1");
    EXPECT_FALSE(ads.overlay.panelShown());
    run(frameSeconds);
    EXPECT_TRUE(obrix.isAvailable("p1"));
    EXPECT_FALSE(obrix.isAvailable("other"));
    obrix.play("p1");
    ASSERT_TRUE(ads.overlay.panelShown());
    EXPECT_FALSE(obrix.isAvailable("p1"));
    run(SimulatedPartnerVideo::closeAfterSeconds);
    pressClose();
    run(frameSeconds);
    EXPECT_FALSE(ads.overlay.panelShown());
    // No second load() is needed: the placement loads again once its panel has closed.
    run(SimulatedPartnerVideo::loadSeconds);
    EXPECT_TRUE(obrix.isAvailable("p1"));
    EXPECT_TRUE(lines.contains("Obrix placement \"p1\" has nothing to play"));
}

// One panel at a time: an ad asked for while another shows is not shown, and a Kesto video so
// refused fails.
TEST_F(AdSimulatorsTest, AnAdAskedForWhileAnotherShowsIsNotShown) {
    ads.mediation.loadInterstitial("Murrel");
    ads.placementVideo.initialize("1", false);
    // Enough for both ads to be ready, so the refusal below can only come from the panel already
    // on the screen.
    run(2.0);
    ads.mediation.showInterstitial("Murrel");
    std::vector<VideoResult> results;
    ads.placementVideo.show("", [&](VideoResult result) { results.push_back(result); });
    run(frameSeconds);
    EXPECT_EQ(ads.overlay.panel()->title, "Murrel interstitial");
    EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Failed});
    EXPECT_TRUE(
        lines.contains("Kesto video of the default placement not shown: another ad is on the screen"));
}

TEST_F(AdSimulatorsTest, TheSameCallsAtTheSameTimesGiveTheSameStates) {
    auto session = [](Log& sessionLog) {
        SimulatedAds run(sessionLog);
        run.mediation.loadInterstitial("Murrel");
        run.placementVideo.initialize("1", false);
        run.partnerVideo.initialize("a");
        run.partnerVideo.load("p");
        Json states = Json::array();
        // 400 frames are about 6.7 seconds, with a snapshot at steps 0, 50 and so on to 350. Step
        // 200 shows the interstitial before its snapshot, so that one includes the call's
        // immediate effect.
        for (int step = 0; step < 400; ++step) {
            run.advance(1.0 / 60.0, screenWidth, screenHeight);
            if (step == 200)
                run.mediation.showInterstitial("Murrel");
            if (step % 50 == 0)
                states.push_back(run.describe());
        }
        return states;
    };
    EXPECT_EQ(session(log), session(log));
}

TEST_F(AdSimulatorsTest, EveryLineIsAtInfoLevel) {
    // Calls out of order on purpose, such as showing before initialize() and initializing twice,
    // so that refusals are logged as well as successes.
    ads.placementVideo.show("", {});
    ads.placementVideo.initialize("1", false);
    ads.placementVideo.initialize("2", true);
    ads.mediation.showInterstitial("Murrel");
    ads.partnerVideo.play("p");
    run(frameSeconds);
    // Without this, an empty log would pass the loop with nothing checked.
    ASSERT_FALSE(lines.lines.empty());
    for (const LogLine& line : lines.lines)
        EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

} // namespace
