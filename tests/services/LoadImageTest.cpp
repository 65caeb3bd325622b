// The promotion's fetcher: what it asks the service, how it keeps the answers, what a failure or
// no network leaves, and the picture that must come whole and decode.

#include "ServicesStage.h"

#include "platform/render/ImageDecode.h"
#include "services/GameManager.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <any>
#include <cstdint>
#include <span>
#include <thread>

namespace {

using namespace services_stage;
using farm::GameManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Skips a test that needs real pictures decoded while the build has no image decoder.
bool imagesDecode() {
    // Tries to decode the known small PNG into a throwaway texture. Only the result counts: the
    // error text is dropped, because a failure here means skipping a test, not failing it.
    platform::Texture texture;
    std::string error;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(smallPng.data());
    return platform::loadImage(texture, std::span(bytes, smallPng.size()), error);
}

// A PNG file's signature and header for a picture of this size, and its end: enough for any
// decoder to learn the size, and refused on it.
std::string pngHeaderOfSize(std::uint32_t width, std::uint32_t height) {
    // Appends the value with its most significant byte first, as PNG stores its numbers: 4096
    // (0x1000) becomes the bytes 00 00 10 00.
    const auto bigEndian = [](std::string& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((value >> shift) & 0xff));
    };
    std::string file("\x89PNG\r\n\x1a\n", 8);
    // `typed` is the four-letter chunk type followed by its data. The length field leaves the type
    // out but the checksum covers it. For IHDR `typed` is 4 + 4 + 4 + 5 = 17 bytes, so the length
    // written is 13; for IEND it is 0.
    const auto chunk = [&](const std::string& typed) {
        bigEndian(file, static_cast<std::uint32_t>(typed.size() - 4));
        file += typed;
        bigEndian(file, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                         static_cast<uInt>(typed.size()))));
    };
    std::string header = "IHDR";
    bigEndian(header, width);
    bigEndian(header, height);
    // The explicit length is needed because the bytes contain zeros: built from the bare literal,
    // the string would end after the second byte and the header would be too short.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    chunk(header);
    chunk("IEND");
    return file;
}

class LoadImageTest : public ServicesTest {
protected:
    // Prepares a successful answer for all three addresses and has to run before `start()`. A test
    // that prepares none finds its requests in `recorder.waiting` and completes them itself.
    void answerAll(const std::string& status, const std::string& link, const std::string& picture) {
        recorder.answers[statusUrl()] = ok(status);
        recorder.answers[linkUrl()] = ok(link);
        recorder.answers[imageUrl()] = ok(picture);
    }
    // Opens a new scene, so a test may call this repeatedly to fetch again while `GameManager`
    // keeps its values. After the two frames, prepared answers have been both asked for and
    // stored.
    void start(int serverId = 12) {
        world.openSceneText(promotionScene(true, serverId).dump());
        world.step(2);
    }
    // Returns whatever was sent to Analytics, the `initialize()` call included, so a run that
    // reports nothing still leaves that one entry.
    std::vector<std::string> designEvents() const { return recorder.callsTo("Analytics"); }
};

TEST_F(LoadImageTest, AsksForPictureLinkAndStatusWithItsServerIdThenInitialisesAnalytics) {
    start();
    // The order is part of the check, and later tests lean on it: without prepared answers,
    // `recorder.waiting` holds the picture at 0, the link at 1 and the status at 2.
    EXPECT_THAT(recorder.calls, ElementsAre("Http.get(" + imageUrl() + ")", "Http.get(" + linkUrl() + ")",
                                            "Http.get(" + statusUrl() + ")", "Analytics.initialize()"));
}

TEST_F(LoadImageTest, TheServiceAddressIsASettingAndTheIdComesFromTheScene) {
    // Set before `start()`, since the addresses are built from it when the scene's requests go
    // out.
    services().settings.promoUrl = "http://promo.test:9000";
    start(7);
    EXPECT_THAT(recorder.callsTo("Http"),
                ElementsAre("Http.get(http://promo.test:9000/kesto-ads/api/getAdImg?id=7)",
                            "Http.get(http://promo.test:9000/kesto-ads/api/getAdPs?id=7)",
                            "Http.get(http://promo.test:9000/kesto-ads/api/getAdStatus?id=7)"));
}

TEST_F(LoadImageTest, StatusAndLinkAreKeptExactlyAsTheyCame) {
    // These bodies differ from "true" by case, blanks or line ends, so any trimming or normalising
    // on the way in would show. The empty one comes last, after "yes": a fetcher that skipped
    // empty bodies would leave "yes" behind and fail.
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
    // The log line and the analytics event word and space the link differently, so both are
    // matched literally.
    EXPECT_TRUE(world.log().contains("The Game Link ishttps://x.test/app"));
    EXPECT_THAT(designEvents(),
                ::testing::Contains("Analytics.designEvent(The Game Link is :https://x.test/app:1)"));
}

TEST_F(LoadImageTest, FailedRequestsLogTheErrorAndKeepWhatCameBefore) {
    GameManager& game = GameManager::Instance();
    const auto picture = platform::Texture::blank(4, 4);
    // Values from an earlier fetch, put in by hand, so that a failure which cleared or overwrote
    // them can be told from one that left them alone.
    game.boolyesno = "true";
    game.link = "https://old.test";
    game.texture = picture;
    // The last failure is a completed exchange with status 404 and a body. The transfer result
    // alone therefore cannot decide success; if it did, "x" would be stored as status and link.
    for (const HttpResponse& failure :
         {serverError(), unreachable(), HttpResponse{HttpResult::Success, 404, "x", ""}}) {
        recorder.answers[statusUrl()] = failure;
        recorder.answers[linkUrl()] = failure;
        recorder.answers[imageUrl()] = failure;
        recorder.calls.clear();
        start();
        // The 404 response carries no error text of its own, so the fetcher has to log the status
        // instead.
        const std::string error = failure.error.empty() ? "HTTP status 404" : failure.error;
        // One line for each of the three requests. The log is emptied right after, otherwise the
        // count would grow from round to round.
        EXPECT_EQ(world.log().count(error), 3u) << error;
        world.log().lines.clear();
        EXPECT_EQ(game.boolyesno, "true");
        EXPECT_EQ(game.link, "https://old.test");
        // Compares pointers: the very same texture must still be held, not an equal copy.
        EXPECT_EQ(game.texture, picture);
        EXPECT_THAT(designEvents(), ElementsAre("Analytics.initialize()"));
    }
}

TEST_F(LoadImageTest, OfflineAsksNothingLogsNothingAndALaterSceneKeepsTheValues) {
    answerAll("true", "https://x.test/app", "");
    start();
    const auto fetched = GameManager::Instance().link;

    // The offline setting reaches the game as this same answer (ServicesRunTest).
    recorder.reachable = false;
    // The first fetch's calls and log lines are dropped here, so the checks below see the offline
    // scene alone. The prepared answers stay in place, so a request sent by mistake would appear
    // among the calls.
    recorder.calls.clear();
    world.log().lines.clear();
    start();
    // Analytics is initialised even without a network; only the fetching is left out.
    EXPECT_THAT(recorder.calls, ElementsAre("Analytics.initialize()"));
    EXPECT_THAT(world.log().texts(), IsEmpty());
    EXPECT_EQ(GameManager::Instance().link, fetched);
    EXPECT_EQ(GameManager::Instance().boolyesno, "true");
}

TEST_F(LoadImageTest, AnswersThatComeLaterAreTakenWhenTheyComeInAnyOrder) {
    start();
    ASSERT_EQ(recorder.waiting.size(), 3u);
    // Index 2 is the status, the last request sent, so the answers arrive in the reverse of the
    // asking order. The picture's request is never completed and must not hold up the others.
    recorder.waiting[2]->complete(ok("true"));
    world.step();
    EXPECT_EQ(GameManager::Instance().boolyesno, "true");
    // Unset and empty are different states: the link has no value until an answer comes, and an
    // empty answer then sets it to "". The popup relies on this difference when it decides whether
    // a link came.
    EXPECT_FALSE(GameManager::Instance().link.has_value());
    recorder.waiting[1]->complete(ok(""));
    world.step();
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
    // Decodes the same junk directly to learn what the decoder says about it, so the test expects
    // that message in the log without fixing the decoder's wording.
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
    // The old texture is 4 x 4 and the new picture 3 x 2, so the sizes below can only come from
    // the fetched one.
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

// A picture far bigger than a popup shows is refused on its header, before any pixel is
// decoded: the old picture stays and the log says why.
TEST_F(LoadImageTest, APictureTooBigForThePopupIsRefusedAndTheOldOneKept) {
    // Two limits apply, 2048 pixels a side and 3145728 in all. 2049 x 100 is only 204900 pixels
    // and fails on its side alone; 2048 x 2048 has permitted sides but 4194304 pixels. 4096 x 4096
    // breaks both, and the side is the reason given.
    const struct {
        std::uint32_t width, height;
        std::string reason;
    } cases[] = {
        {4096, 4096, "image of 4096 x 4096 pixels is larger than 2048"},
        {2049, 100, "image of 2049 x 100 pixels is larger than 2048"},
        {2048, 2048, "image of 2048 x 2048 pixels has more than 3145728 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto picture = platform::Texture::blank(4, 4);
        GameManager::Instance().texture = picture;
        // The file has no pixel data at all, so the size reason can be logged only if the check
        // works from the header; a decoder that went on would complain of something else.
        answerAll("true", "https://x.test/app", pngHeaderOfSize(c.width, c.height));
        start();
        EXPECT_EQ(GameManager::Instance().texture, picture);
        EXPECT_TRUE(world.log().contains(c.reason));
        EXPECT_THAT(designEvents(), ::testing::Not(::testing::Contains(
                                        "Analytics.designEvent(Image is Loaded:Image is Loaded:1)")));
    }
}

// The picture is decoded where the request is completed, on the fetch thread, not in the frame
// that takes it: that frame stores the very texture the fetch thread made.
TEST_F(LoadImageTest, ThePictureIsDecodedWhereItsRequestIsCompletedNotInTheFrame) {
    if (!imagesDecode())
        GTEST_SKIP() << "this build's image decoder decodes no PNG yet";
    const auto old = platform::Texture::blank(4, 4);
    GameManager::Instance().texture = old;
    // No answers are prepared, so the requests stay waiting and the test can choose the thread
    // that completes them.
    start();
    ASSERT_EQ(recorder.waiting.size(), 3u);
    const auto request = recorder.waiting[0];
    ASSERT_EQ(request->url(), imageUrl());
    std::thread fetchThread([&] { request->complete(ok(smallPng)); });
    // Joining before the checks makes what the other thread wrote visible here, and no frame has
    // run in the meantime.
    fetchThread.join();

    // The pointer form of `any_cast` gives null for an empty or differently typed product, so a
    // missing decode fails the assertion below instead of throwing.
    const auto* decoded = std::any_cast<std::shared_ptr<platform::Texture>>(&request->product());
    ASSERT_NE(decoded, nullptr) << "not decoded when the request was completed";
    EXPECT_EQ((*decoded)->width, 3);
    EXPECT_EQ((*decoded)->height, 2);
    EXPECT_EQ(request->response().body, "") << "the bytes are let go once decoded";
    EXPECT_EQ(GameManager::Instance().texture, old) << "nothing is stored before a frame";
    world.step();
    // Pointer equality shows that the frame took over the finished texture and did not decode or
    // copy it again.
    EXPECT_EQ(GameManager::Instance().texture, *decoded);
}

} // namespace
