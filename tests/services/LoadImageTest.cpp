// The promotion's fetcher: what it asks the service, how it keeps the answers, what a failure or
// no network leaves, and the picture that must come whole and decode.

#include "ServicesStage.h"

#include "platform/render/ImageDecode.h"
#include "services/GameManager.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <span>

namespace {

using namespace services_stage;
using farm::GameManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Skips a test that needs real pictures decoded while the build has no image decoder.
bool imagesDecode() {
    // The probe decodes the same bytes that the decoding test serves, so a false here means that
    // test could not pass whatever the fetcher did.
    platform::Texture texture;
    std::string error;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(smallPng.data());
    return platform::loadImage(texture, std::span(bytes, smallPng.size()), error);
}

class LoadImageTest : public ServicesTest {
protected:
    // Prepares a 200 answer for each of the three addresses under the default id 12. Call it
    // before start(), and with the default id: a scene with another id asks at other addresses,
    // which these answers do not match.
    void answerAll(const std::string& status, const std::string& link, const std::string& picture) {
        recorder.answers[statusUrl()] = ok(status);
        recorder.answers[linkUrl()] = ok(link);
        recorder.answers[imageUrl()] = ok(picture);
    }
    // Opens a new promotion scene in the same world, so a test may call it repeatedly, and runs
    // two frames. Tests with prepared answers read the results from GameManager right after it
    // returns.
    void start(int serverId = 12) {
        world.openSceneText(promotionScene(true, serverId).dump());
        world.step(2);
    }
    // Returns whatever was recorded for Analytics, so the initialize call is in the list too and
    // exact matches must allow for it.
    std::vector<std::string> designEvents() const { return recorder.callsTo("Analytics"); }
};

TEST_F(LoadImageTest, AsksForPictureLinkAndStatusWithItsServerIdThenInitialisesAnalytics) {
    start();
    // ElementsAre pins the order as well as the calls. The same order decides which entry of
    // recorder.waiting belongs to which request further down.
    EXPECT_THAT(recorder.calls, ElementsAre("Http.get(" + imageUrl() + ")", "Http.get(" + linkUrl() + ")",
                                            "Http.get(" + statusUrl() + ")", "Analytics.initialize()"));
}

TEST_F(LoadImageTest, TheServiceAddressIsASettingAndTheIdComesFromTheScene) {
    // Set before the scene opens, since the requests go out as it starts. Only the host and port
    // part is replaced; the path after it stays the same as under promoBase.
    services().settings.promoUrl = "http://promo.test:9000";
    start(7);
    EXPECT_THAT(recorder.callsTo("Http"),
                ElementsAre("Http.get(http://promo.test:9000/kesto-ads/api/getAdImg?id=7)",
                            "Http.get(http://promo.test:9000/kesto-ads/api/getAdPs?id=7)",
                            "Http.get(http://promo.test:9000/kesto-ads/api/getAdStatus?id=7)"));
}

TEST_F(LoadImageTest, StatusAndLinkAreKeptExactlyAsTheyCame) {
    // Near misses of "true" must survive untrimmed and in their own case, because the popup
    // accepts the exact text alone: ShowImageTest gets an interstitial for "True" and for
    // "true\n". Each pass opens a new scene and must overwrite the value of the pass before.
    for (const std::string body : {"true", "True", "true\n", " true", "yes", ""}) {
        answerAll(body, " https://x.test/app\n", "");
        start();
        EXPECT_EQ(GameManager::Instance().boolyesno, body);
        EXPECT_EQ(GameManager::Instance().link, " https://x.test/app\n");
    }
}

TEST_F(LoadImageTest, TheLinkIsLoggedAndReported) {
    answerAll("true", "https://x.test/app", "");
    start();
    EXPECT_TRUE(world.log().contains("true"));
    EXPECT_TRUE(world.log().contains("https://x.test/app"));
    // The log line has no blank between "is" and the address, while the analytics event below puts
    // " :" there; both spellings are pinned.
    EXPECT_TRUE(world.log().contains("The Game Link ishttps://x.test/app"));
    EXPECT_THAT(designEvents(),
                ::testing::Contains("Analytics.designEvent(The Game Link is :https://x.test/app:1)"));
}

TEST_F(LoadImageTest, FailedRequestsLogTheErrorAndKeepWhatCameBefore) {
    GameManager& game = GameManager::Instance();
    // Kept to compare pointers afterwards: another blank texture of the same size would not count
    // as the old picture.
    const auto picture = platform::Texture::blank(4, 4);
    game.boolyesno = "true";
    game.link = "https://old.test";
    game.texture = picture;
    for (const HttpResponse& failure :
         {serverError(), unreachable(), HttpResponse{HttpResult::Success, 404, "x", ""}}) {
        recorder.answers[statusUrl()] = failure;
        recorder.answers[linkUrl()] = failure;
        recorder.answers[imageUrl()] = failure;
        recorder.calls.clear();
        start();
        // The 404 case arrives as HttpResult::Success with no error text, so the status itself
        // must make it a failure and supply the message. The other two cases must log the text
        // they carry.
        const std::string error = failure.error.empty() ? "HTTP status 404" : failure.error;
        // Three, because each of the three requests fails and logs for itself.
        EXPECT_EQ(world.log().count(error), 3u) << error;
        // Emptied at the end of the pass so that the next count starts from zero.
        world.log().lines.clear();
        EXPECT_EQ(game.boolyesno, "true");
        EXPECT_EQ(game.link, "https://old.test");
        EXPECT_EQ(game.texture, picture);
        // A link request that failed must not send the link event, which leaves the initialize
        // call alone.
        EXPECT_THAT(designEvents(), ElementsAre("Analytics.initialize()"));
    }
}

TEST_F(LoadImageTest, OfflineAsksNothingLogsNothingAndALaterSceneKeepsTheValues) {
    answerAll("true", "https://x.test/app", "");
    start();
    const auto fetched = GameManager::Instance().link;

    // The offline setting reaches the game as this same answer (ServicesRunTest).
    recorder.reachable = false;
    // The first start left its own requests and log lines; without clearing both, the checks below
    // would see them.
    recorder.calls.clear();
    world.log().lines.clear();
    start();
    EXPECT_THAT(recorder.calls, ElementsAre("Analytics.initialize()"));
    EXPECT_THAT(world.log().texts(), IsEmpty());
    EXPECT_EQ(GameManager::Instance().link, fetched);
    EXPECT_EQ(GameManager::Instance().boolyesno, "true");
}

TEST_F(LoadImageTest, AnswersThatComeLaterAreTakenWhenTheyComeInAnyOrder) {
    start();
    // With no prepared answers the requests stay open in the order they were asked: 0 is the
    // picture, 1 the link, 2 the status.
    ASSERT_EQ(recorder.waiting.size(), 3u);
    recorder.waiting[2]->complete(ok("true"));
    world.step();
    EXPECT_EQ(GameManager::Instance().boolyesno, "true");
    // The link has no value until its own answer comes; the status arriving first must not set it.
    EXPECT_FALSE(GameManager::Instance().link.has_value());
    recorder.waiting[1]->complete(ok(""));
    world.step();
    // An empty body is still an answer, so the link is now set. The popup treats that differently
    // from a link that never came.
    EXPECT_EQ(GameManager::Instance().link, "");
}

TEST_F(LoadImageTest, APictureThatIsNoImageKeepsTheOldOneAndSaysWhy) {
    const auto picture = platform::Texture::blank(4, 4);
    GameManager::Instance().texture = picture;
    answerAll("true", "https://x.test/app", "<html>not a picture</html>");
    start();
    EXPECT_EQ(GameManager::Instance().texture, picture);
    EXPECT_THAT(designEvents(), ::testing::Not(::testing::Contains(
                                    "Analytics.designEvent(Image is Loaded:Image is Loaded:1)")));
    // Runs the decoder on the same bytes to learn its message, so the test does not depend on how
    // the decoder words it.
    platform::Texture probe;
    std::string error;
    const std::string junk = "<html>not a picture</html>";
    platform::loadImage(probe, std::span(reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()),
                        error);
    EXPECT_TRUE(world.log().contains(error)) << error;
}

TEST_F(LoadImageTest, APictureThatDecodesIsStoredAndReported) {
    if (!imagesDecode())
        GTEST_SKIP() << "this build's image decoder decodes no PNG yet";
    // Starts from a 4 x 4 picture so that the 3 x 2 size checked below proves it was replaced.
    GameManager::Instance().texture = platform::Texture::blank(4, 4);
    answerAll("true", "https://x.test/app", smallPng);
    start();
    const auto& picture = GameManager::Instance().texture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->height, 2);
    EXPECT_THAT(designEvents(),
                ::testing::Contains("Analytics.designEvent(Image is Loaded:Image is Loaded:1)"));
}

} // namespace
