// The promotion popup: when it shows and when an interstitial comes instead, its slide in over
// game time, the pause while it shows, and its close and install buttons.

#include "ServicesStage.h"

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"
#include "services/GameManager.h"
#include "services/ShowImage.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using namespace services_stage;
using farm::GameManager;
using farm::ShowImage;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// The page of this app itself. A promoted link equal to it counts as no promotion, and
// `showimage()` leaves the address in `mygamelink`.
const std::string ownStorePage = "https://play.google.com/store/apps/details?id=com.farmplayset.farmplay";
const std::string promoted = "https://play.google.com/store/apps/details?id=com.example.barnyard";
const std::string seeAd = "Analytics.designEvent(The People Who see Ad:Dialog Appearance:1)";
const std::string noAd = "Analytics.designEvent(Ad is not come:Ad is not come:1)";

// With this frame time, 18 frames make 0.9 s: the 0.2 s delay and then the 0.7 s slide.
constexpr float dt = 0.05f;

// Penner's out-back.
float outBack(float t) {
    // Starts at 0 and ends at 1 but goes beyond 1 on the way: at t = 0.5 it gives 1 - 0.338 +
    // 0.425 = 1.088, so the popup passes its resting place and comes back.
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
}

class ShowImageTest : public ServicesTest {
protected:
    // The frame lets the components start. The tests then fill `GameManager` through `promote()`
    // rather than by fetching.
    void SetUp() override {
        world.openSceneText(promotionScene(false).dump());
        world.step();
    }
    // Left at its defaults, this is a complete answer, and a test spoils one part of it. A link of
    // `std::nullopt` means none came, while "" is one that came empty; without a picture the
    // texture is null.
    void promote(std::optional<std::string> link, const std::string& status = "true", bool picture = true) {
        GameManager& game = GameManager::Instance();
        game.boolyesno = status;
        game.link = std::move(link);
        game.texture = picture ? platform::Texture::blank(30, 20) : nullptr;
    }
    // The component sits on the Promotion object, while the object that slides is Canvas/Popup,
    // reached through `place()`.
    ShowImage& popup() { return *world.find("Canvas/Promotion")->getComponent<ShowImage>(); }
    UiRect& place() { return *world.find("Canvas/Popup")->getComponent<UiRect>(); }
    UiImage& picture() { return *world.find("Canvas/Popup")->getComponent<UiImage>(); }
    UiImage& backdrop() { return *world.find("Canvas/Backdrop")->getComponent<UiImage>(); }
    // Calls the button directly, with no touch and no frame stepped, so what is checked right
    // after it is the click's immediate effect.
    void click(const std::string& button) {
        world.find("Canvas/Popup/" + button)->getComponent<UiButton>()->click();
    }
    float timeScale() { return world.engine().time().timeScale(); }
    // Shows the popup and lets it slide all the way in.
    void showFully() {
        // Ends with the game paused: the 18th frame completes the slide and sets the time scale to
        // 0.
        promote(promoted);
        popup().showimage();
        world.step(18, dt);
    }
};

TEST_F(ShowImageTest, NoCompleteAnswerOrThisAppsOwnPageShowsAnInterstitialInstead) {
    struct Case {
        const char* what;
        std::optional<std::string> link;
        std::string status;
        bool picture;
    };
    // Each row spoils exactly one part of an otherwise complete answer, so a row that fails names
    // the condition that is no longer checked. The status must be exactly "true".
    const Case cases[] = {
        {.what = "this app's own page", .link = ownStorePage, .status = "true", .picture = true},
        {.what = "status True", .link = promoted, .status = "True", .picture = true},
        {.what = "status with a line break", .link = promoted, .status = "true\n", .picture = true},
        {.what = "status with a blank", .link = promoted, .status = " true", .picture = true},
        {.what = "status yes", .link = promoted, .status = "yes", .picture = true},
        {.what = "no status", .link = promoted, .status = "", .picture = true},
        {.what = "no link", .link = std::nullopt, .status = "true", .picture = true},
        {.what = "no picture", .link = promoted, .status = "true", .picture = false},
    };
    for (const Case& c : cases) {
        promote(c.link, c.status, c.picture);
        recorder.calls.clear();
        world.log().lines.clear();
        popup().showimage();
        // The exact list fixes the order too: both Kesto checks come first, then the mediation
        // interstitial, and the event last.
        EXPECT_THAT(recorder.calls, ElementsAre("Kesto.isReady()", "Kesto.isReady(video)",
                                                "Mediation.showInterstitial(Murrel)", noAd))
            << c.what;
        EXPECT_THAT(world.log().texts(), ElementsAre("inside the function" + ownStorePage)) << c.what;
        EXPECT_EQ(popup().mygamelink, ownStorePage);
        // Two seconds is well past the 0.9 s a popup would need, so one that started by mistake
        // would have moved and paused the game by now.
        world.run(2.0f, dt);
        EXPECT_EQ(place().position.x, awayX) << c.what;
        EXPECT_EQ(timeScale(), 1.0f) << c.what;
    }
}

TEST_F(ShowImageTest, TheStoreAddressIsASetting) {
    // Changed after `SetUp()` has already started the scene, so the store address has to be read
    // when the popup is asked for, not once at start.
    services().settings.storeUrl = "http://store.test";
    promote("http://store.test/store/apps/details?id=com.farmplayset.farmplay");
    popup().showimage();
    EXPECT_EQ(popup().mygamelink, "http://store.test/store/apps/details?id=com.farmplayset.farmplay");
    EXPECT_THAT(recorder.calls, Contains(noAd));
}

TEST_F(ShowImageTest, PopupSlidesInAfterItsDelayThenPausesTheGameAndReports) {
    promote(promoted);
    popup().showimage();
    ASSERT_NE(picture().sprite, nullptr);
    EXPECT_EQ(picture().sprite->texture, GameManager::Instance().texture);
    EXPECT_EQ(picture().sprite->pixelSize, Vec2(30, 20));
    EXPECT_EQ(picture().sprite->pivot, Vec2(0, 0));

    for (int frame = 1; frame <= 18; ++frame) {
        world.step(1, dt);
        const float elapsed = float(frame) * dt;
        // Four frames of 0.05 s add up to about 0.2 s, and the small margin keeps rounding from
        // starting the slide early. At frame 11, 0.55 s, the slide is half through: 1 - 1.088 puts
        // x at about -0.088 of `awayX`, beyond the resting place. At frame 18 it is 0.
        const float expected =
            elapsed <= 0.2f + 1e-4f ? awayX : awayX * (1.0f - outBack((elapsed - 0.2f) / 0.7f));
        EXPECT_NEAR(place().position.x, expected, 0.05f) << "after " << elapsed << " s";
        EXPECT_EQ(place().position.y, awayY);
        // Pause and report belong to the end of the slide: a frame earlier would freeze the popup
        // short of its place, since its tweens stop with the game.
        if (frame < 18) {
            EXPECT_EQ(timeScale(), 1.0f) << "after " << elapsed << " s";
            EXPECT_THAT(recorder.calls, Not(Contains(seeAd)));
        }
    }
    // Exact, unlike the tolerance in the loop: the finished slide has to land on its target, not
    // merely near it.
    EXPECT_EQ(place().position.x, 0.0f);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(recorder.calls.back(), seeAd);
    EXPECT_THAT(recorder.calls, Not(Contains(noAd)));
    EXPECT_TRUE(recorder.callsTo("Mediation").empty());
}

TEST_F(ShowImageTest, WhileThePopupShowsItsTweensStandStill) {
    showFully();
    const Color dimmed = backdrop().color;
    EXPECT_GT(dimmed.a, 0.45f); // the one-second fade stopped with the slide at 0.9 s
    EXPECT_LT(dimmed.a, 0.5f);
    // Three seconds of frames at time scale 0. Tweens that ran on real time would finish the fade
    // here and change the colour.
    world.run(3.0f, dt);
    EXPECT_EQ(backdrop().color, dimmed);
    EXPECT_EQ(place().position.x, 0.0f);
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(ShowImageTest, CloseAndInstallPlayOnReportAndSlideAway) {
    struct Case {
        const char* button;
        const char* category;
        bool opensLink;
    };
    for (const Case c : {Case{"cross", "The People Who Press Cross Button", false},
                         Case{"install", "The People Who Press Install Button", true}}) {
        // Both rounds use the same scene, so the second also shows that a closed popup can be
        // shown again from its place outside.
        showFully();
        recorder.calls.clear();
        click(c.button);
        // Checked before any frame runs: the click itself has to restart time, because the slide
        // away could not move while the game stands still.
        EXPECT_EQ(timeScale(), 1.0f) << c.button;
        std::vector<std::string> calls{std::string("Analytics.designEvent(") + c.category +
                                       ":Cross Button Press:1)"};
        if (c.opensLink)
            calls.push_back("Links.open(" + promoted + ")");
        EXPECT_EQ(recorder.calls, calls) << c.button;

        // Delay, slide and fade are checked in turn: 4 frames make 0.2 s, 14 more reach 0.9 s, and
        // the last 2 reach 1.0 s, when the backdrop's fade is done.
        world.step(4, dt);
        EXPECT_NEAR(place().position.x, 0.0f, 0.01f) << c.button << ": the 0.2 s delay";
        world.step(14, dt);
        EXPECT_EQ(place().position, Vec2(awayX, awayY)) << c.button;
        world.step(2, dt);
        EXPECT_EQ(backdrop().color, (Color{0, 0, 0, 0})) << c.button;
        EXPECT_EQ(timeScale(), 1.0f) << c.button;
        EXPECT_EQ(recorder.calls, calls) << c.button << ": nothing on completion";
    }
}

TEST_F(ShowImageTest, AnEmptyLinkThatCameCountsAsSetAndIsOpened) {
    // This gives an optional holding an empty string, not an empty optional, so the popup shows
    // where a missing link would bring the interstitial.
    promote("");
    popup().showimage();
    world.step(18, dt);
    EXPECT_EQ(timeScale(), 0.0f);
    recorder.calls.clear();
    click("install");
    EXPECT_THAT(recorder.callsTo("Links"), ElementsAre("Links.open()"));
}

TEST_F(ShowImageTest, ClosingWhileItSlidesInNeverPausesTheGame) {
    promote(promoted);
    popup().showimage();
    // 0.4 s in, the slide has been moving for 0.2 of its 0.7 s.
    world.step(8, dt);
    click("cross");
    // Runs past 0.9 s, when the slide in would have ended. Had the click left it running, its end
    // would pause the game with the popup already closed.
    world.run(2.0f, dt);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(place().position, Vec2(awayX, awayY));
    EXPECT_THAT(recorder.calls, Not(Contains(seeAd)));
}

} // namespace
