// The rate-us popup: which starts of its scene offer it, what stops the offer, the fade that
// comes before it and the pause while it shows, and its two buttons.

#include "FlowStage.h"

#include "flow/RateUsScript.h"
#include "platform/Engine.h"
#include "platform/content/Preferences.h"
#include "platform/time/Time.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

using namespace flow_stage;
using farm::RateUsScript;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Opens a small scene with a rate-us script, a clear backdrop and a hidden popup, again and again,
// and records at which starts the offer comes. Tests of the counter go through startRateUsScene
// with an interval; tests of the fade and the buttons switch the counter off and call
// ShowRateUsPopUp themselves, so that the offer begins at a known moment. An offer passes through
// two states: the backdrop takes raycasts at once, then after the fade the popup becomes active
// and the time scale drops to 0. The counter and the rating outlast a reopened scene.
struct RateUsStart {
    bool counterBased = true;
    int interval = 4;
};

Json rateUsScene(RateUsStart start) {
    const Json rate = {{"type", "RateUsScript"},
                       {"blackTexture", "#black:UiImage"},
                       {"rateUsPopUp", "#rateUs"},
                       {"isCounterBased", start.counterBased},
                       {"afterHowMuchIteration", start.interval}};
    // Starts fully clear and without raycasts, so a raycastTarget found true later can come only
    // from an offer.
    const Json black = {{"id", "black"},
                        {"name", "black"},
                        {"components",
                         {{{"type", "UiRect"}, {"size", {4000, 1080}}},
                          {{"type", "UiImage"}, {"color", {1, 1, 1, 0}}, {"raycastTarget", false}}}}};
    return sceneOf({{{"name", "Rate"}, {"components", {rate}}}}, {black, plainObject("rateUs", false)});
}

// Opens the scene once more, as entering it again does; true when that start offered the popup.
bool startRateUsScene(TestWorld& world, RateUsStart start) {
    world.openSceneText(rateUsScene(start).dump());
    world.step();
    // The backdrop takes raycasts from the start of the fade, while the popup is still inactive,
    // so one frame is enough to tell an offer.
    return world.find("Canvas/black")->getComponent<UiImage>()->raycastTarget;
}

class RateUsScriptTest : public FlowTest {
protected:
    // Looked up afresh at each call, because every opening of the scene builds a new script.
    RateUsScript& rateUs() { return *RateUsScript::instance.get(); }
    UiImage& backdrop() { return *object("black").getComponent<UiImage>(); }
    bool popupShown() { return isActive("rateUs"); }
    // Offers the popup and lets the fade finish.
    void showFully() {
        rateUs().ShowRateUsPopUp();
        // Longer than the half second fade, so on return the popup is active and the time scale is
        // 0.
        world.run(0.6f);
    }
};

TEST_F(RateUsScriptTest, CounterBasedScenesOfferItEveryFewStartsButNeverAtTheFirst) {
    struct Case {
        const char* what;
        std::vector<RateUsStart> starts;
        std::vector<int> offeredAt; // 1-based
    };
    const RateUsStart every4{};
    const RateUsStart every1{.interval = 1};
    const RateUsStart notCounting{.counterBased = false};
    // With interval 4 an offer falls on start n when n - 1 is a multiple of 4 above zero: 5, 9,
    // 13. In the last case starts 1 to 3 do not count, so start 4 is the first counted one and the
    // offer comes at the fifth counted, 4 + 4 = 8.
    const Case cases[] = {
        {"interval 4", std::vector<RateUsStart>(13, every4), {5, 9, 13}},
        {"interval 1", std::vector<RateUsStart>(5, every1), {2, 3, 4, 5}},
        {"not counter based", std::vector<RateUsStart>(6, notCounting), {}},
        {"not counter based does not move the counter",
         {notCounting, notCounting, notCounting, every4, every4, every4, every4, every4},
         {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world of its own gives each case a counter that begins afresh.
        TestWorld launch{registerProbes};
        std::vector<int> offered;
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            if (startRateUsScene(launch, c.starts[i]))
                offered.push_back(static_cast<int>(i) + 1);
        EXPECT_THAT(offered, ElementsAreArray(c.offeredAt));
    }
}

TEST_F(RateUsScriptTest, OfflineItIsNotOfferedButTheCounterAdvances) {
    std::vector<int> offered;
    for (int start = 1; start <= 9; ++start) {
        // Starts 1 to 5 are offline, which covers the turn at start 5. That turn is lost and not
        // put off: the offer comes at 9, not at 6 when the network returns.
        recorder.reachable = start > 5;
        if (startRateUsScene(world, {}))
            offered.push_back(start);
    }
    EXPECT_THAT(offered, ElementsAre(9));
    EXPECT_FALSE(popupShown());
}

TEST_F(RateUsScriptTest, AnyRatedValueButZeroSuppressesIt) {
    struct Case {
        std::optional<int> stored;
        bool offered;
    };
    const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {7, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        startRateUsScene(world, {.counterBased = false});
        // Clears the value stored by the case before, so that the nullopt case really finds no key
        // and the others find just their own.
        world.engine().preferences().deleteAll();
        if (c.stored)
            world.engine().preferences().setInt("IsWeRated", *c.stored);
        rateUs().ShowRateUsPopUp();
        EXPECT_EQ(backdrop().raycastTarget, c.offered);
        world.run(0.6f);
        EXPECT_EQ(popupShown(), c.offered);
        EXPECT_EQ(timeScale(), c.offered ? 0.0f : 1.0f);
        // An offered case leaves the time scale at 0; without this reset that pause could be
        // mistaken for the result of the next case, which may expect 1.
        world.engine().time().setTimeScale(1.0f);
    }
}

TEST_F(RateUsScriptTest, TheBackdropFadesInForHalfASecondThenThePopupShowsAndTimeStops) {
    startRateUsScene(world, {.counterBased = false});
    rateUs().ShowRateUsPopUp();
    EXPECT_TRUE(backdrop().raycastTarget);
    // 0.45 seconds is just inside the half second fade: the alpha must be well on its way but
    // below its goal of 0.5, with the popup still away.
    world.run(0.45f);
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_GT(backdrop().color.a, 0.25f);
    EXPECT_LT(backdrop().color.a, 0.5f) << "still fading in";
    // Now 0.55 seconds in, the fade is over and must have stopped at an alpha of 0.5 instead of
    // climbing on.
    world.run(0.1f);
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(backdrop().color, (Color{1.0f, 1.0f, 1.0f, 0.5f}));
}

TEST_F(RateUsScriptTest, RatingRestartsTimeOpensTheStoreAndRemembersIt) {
    startRateUsScene(world, {.counterBased = false});
    showFully();
    recorder.calls.clear();
    rateUs().rateUsButton();

    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(world.engine().preferences().getInt("IsWeRated"), 1);
    EXPECT_THAT(recorder.callsTo("Links"), ElementsAre("Links.open(market://details?id=)"));
    EXPECT_FALSE(popupShown());
    EXPECT_FALSE(backdrop().raycastTarget);
    // The raycasts end at once but the colour takes time to clear, and this fade out can run
    // because the button set the time scale back to 1.
    world.run(0.6f);
    EXPECT_EQ(backdrop().color, (Color{1.0f, 1.0f, 1.0f, 0.0f}));

    rateUs().ShowRateUsPopUp();
    EXPECT_FALSE(backdrop().raycastTarget) << "rated: never offered again";
}

TEST_F(RateUsScriptTest, LaterRestartsTimeAndTheNextTurnOffersItAgain) {
    // The default interval of 4 makes the fifth start the first one with an offer.
    for (int start = 1; start <= 5; ++start)
        startRateUsScene(world, {});
    world.run(0.6f);
    ASSERT_TRUE(popupShown());
    ASSERT_EQ(timeScale(), 0.0f);
    rateUs().WillRateUsLaterButton();

    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(popupShown());
    EXPECT_FALSE(world.engine().preferences().hasKey("IsWeRated"));
    EXPECT_THAT(recorder.callsTo("Links"), IsEmpty());
    world.run(0.6f);
    EXPECT_EQ(backdrop().color.a, 0.0f);

    std::vector<int> offered;
    // Counting goes on from the five starts above, so the next turn is 5 + 4 = 9 and starts 6 to 8
    // stay quiet.
    for (int start = 6; start <= 9; ++start)
        if (startRateUsScene(world, {}))
            offered.push_back(start);
    EXPECT_THAT(offered, ElementsAre(9));
}

// Closing while the backdrop still fades in: the popup must not turn up, nor time stop, later.
TEST_F(RateUsScriptTest, ClosingDuringTheFadeInLeavesThePopupAway) {
    startRateUsScene(world, {.counterBased = false});
    rateUs().ShowRateUsPopUp();
    // Well inside the half second fade, so the popup has not been shown yet when the offer is
    // closed.
    world.run(0.2f);
    rateUs().HideRateUs();
    world.run(1.0f);
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(backdrop().color.a, 0.0f);
}

// A new launch on the same data folder still knows the player rated.
TEST(RateUsAfterRestartTest, RatedStaysRatedAcrossLaunches) {
    platform::useRecordingServices();
    TemporaryFolder data;
    {
        // The inner block destroys the first world before the second opens the same folder, so the
        // rating can reach it only through the stored preferences.
        TestWorld first{registerProbes};
        first.engine().preferences().open(data.path());
        startRateUsScene(first, {.counterBased = false});
        RateUsScript::instance->ShowRateUsPopUp();
        first.run(0.6f);
        RateUsScript::instance->rateUsButton();
    }
    TestWorld second{registerProbes};
    second.engine().preferences().open(data.path());
    std::vector<int> offered;
    // At interval 1 an unrated player would be offered the popup at starts 2 and 3.
    for (int start = 1; start <= 3; ++start)
        if (startRateUsScene(second, {.interval = 1}))
            offered.push_back(start);
    EXPECT_THAT(offered, IsEmpty());
    RateUsScript::instance->ShowRateUsPopUp();
    EXPECT_FALSE(second.find("Canvas/black")->getComponent<UiImage>()->raycastTarget);
}

} // namespace
