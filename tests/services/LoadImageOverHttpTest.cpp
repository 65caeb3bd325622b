// The promotion's fetcher on the real HTTP client against a server on localhost: what goes over
// the wire, what is kept, and what every kind of failing server leaves while frames step on.

#include "LocalHttpServer.h"
#include "ServicesStage.h"

#include "platform/base/Printable.h"
#include "platform/net/SystemHttp.h"
#include "platform/time/RoutineScheduler.h"
#include "services/GameManager.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <optional>

namespace {

using namespace services_stage;
using farm::GameManager;
using Clock = std::chrono::steady_clock;
using Fault = LocalHttpServer::Fault;
using Reply = LocalHttpServer::Reply;
using std::chrono::milliseconds;

// Runs the promotion scene's three fetches, picture, link and status, through the system HTTP
// client against a local server, and compares what reaches GameManager, the log and the analytics
// recorder. Each case sets the service address and the earlier values, switches to the real
// client, steps frames until the routines end, and switches back before checking. One test covers
// good answers kept byte for byte; the other covers failing servers, where time, frame length and
// thread count are checked as well.
constexpr std::string_view imagePath = "/kesto-ads/api/getAdImg";
constexpr std::string_view linkPath = "/kesto-ads/api/getAdPs";
constexpr std::string_view statusPath = "/kesto-ads/api/getAdStatus";

// Used both as the client's limit and in the bound on elapsed time, so the two cannot drift apart.
constexpr double totalTimeoutSeconds = 1.5;
// Room for the frames around the client's own limit, and a slow machine's scheduling.
constexpr milliseconds margin{1000};

// Kept small so that a silent server costs a case about 1.5 seconds. The body limit of 1u << 20 is
// 1048576 bytes, the figure that the "larger than" message must show.
HttpLimits shortLimits() {
    HttpLimits limits;
    limits.connectTimeoutSeconds = 1.0;
    limits.totalTimeoutSeconds = totalTimeoutSeconds;
    limits.maxBodyBytes = 1u << 20;
    limits.maxRedirects = 3;
    return limits;
}

// Linux lists one directory entry per thread of the process here, so counting the entries counts
// the threads.
std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// PNG stores its integers with the most significant byte first, whatever the machine's own order:
// 5 is written as 00 00 00 05.
void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// A PNG file of 8-bit RGBA pixels, rows from the top.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string rows;
    // Each row is one filter byte followed by width * 4 pixel bytes, so the 5 x 3 picture packs 3
    // * 21 = 63 bytes.
    for (int y = 0; y < height; ++y) {
        rows.push_back('\0'); // no filter
        rows.append(reinterpret_cast<const char*>(rgba.data()) + std::size_t(y) * width * 4, width * 4);
    }
    // compressBound() gives only an upper limit. compress() then overwrites packedSize with the
    // real length, and the resize cuts off the unused tail, which would otherwise end up in the
    // IDAT chunk.
    uLongf packedSize = compressBound(rows.size());
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    packed.resize(packedSize);

    std::string file("\x89PNG\r\n\x1a\n", 8);
    // The length field counts the data alone, while the checksum covers the type and the data
    // together; a decoder may reject the file if either is computed over the wrong range.
    const auto chunk = [&](std::string_view type, const std::string& data) {
        appendBigEndian(file, static_cast<std::uint32_t>(data.size()));
        const std::string typed = std::string(type) + data;
        file += typed;
        appendBigEndian(file,
                        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                         static_cast<uInt>(typed.size()))));
    };
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, no interlace
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return file;
}

// 5 x 3 pixels, each a different colour, so that a byte lost or moved on the way shows.
const std::vector<std::uint8_t>& pictureRgba() {
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> rgba;
        // Pixel i is (17i, 255 - 9i, 3i, 255). The last, i = 14, is (238, 129, 42, 255), so no
        // channel wraps around and no two pixels are equal.
        for (int i = 0; i < 5 * 3; ++i)
            rgba.insert(rgba.end(),
                        {std::uint8_t(i * 17), std::uint8_t(255 - i * 9), std::uint8_t(i * 3), 255});
        return rgba;
    }();
    return pixels;
}
const std::string& picturePng() {
    static const std::string png = encodePng(5, 3, pictureRgba());
    return png;
}

// The category ends in a space before the colon, and the link's own colons stay as they are.
std::string linkEvent(const std::string& link) {
    return "Analytics.designEvent(The Game Link is :" + link + ":1)";
}
const std::string imageEvent = "Analytics.designEvent(Image is Loaded:Image is Loaded:1)";

// What one scene start came to: the frames stepped until the three fetches were over.
struct Fetching {
    // Stays false when the wait ran into its deadline with routines still running.
    bool over = false;
    int frames = 0;
    // Covers the step alone, without the sleep between frames, so a long value means that the step
    // itself was held up.
    Clock::duration longestFrame{};
    Clock::duration elapsed{};
};

class LoadImageOverHttpTest : public ServicesTest {
protected:
    // Also covers a test that ended early on an assertion: services().http must not go on pointing
    // at a client that the fixture is about to destroy.
    void TearDown() override { useRecordedHttp(); }

    // The services hold a bare pointer, so the fixture owns the client and must keep it alive for
    // as long as it is installed.
    void useSystemHttp() {
        client = platform::makeSystemHttp(shortLimits());
        services().http = client.get();
    }
    void useRecordedHttp() {
        // The pointer is moved away before the client is destroyed, so it does not dangle in
        // between.
        services().http = &recorder;
        client.reset();
    }

    // Opens the promotion scene with its fetcher and steps frames, a little real time apart as a
    // game's would be, until the fetcher's routines are all over (or far past every limit).
    Fetching startAndWait() {
        world.openSceneText(promotionScene().dump());
        Fetching run;
        const auto started = Clock::now();
        // Far beyond the 1.5 second limit, so a fetch that hangs shows up as a failed case instead
        // of a test that does not end.
        const auto deadline = started + std::chrono::seconds(10);
        // The count is looked at only after a step, so routines that begin in the first frame are
        // not mistaken for ones already over.
        do {
            const auto before = Clock::now();
            world.step();
            run.longestFrame = std::max(run.longestFrame, Clock::now() - before);
            ++run.frames;
            std::this_thread::sleep_for(milliseconds(1));
        } while (world.engine().routines().runningCount() > 0 && Clock::now() < deadline);
        run.elapsed = Clock::now() - started;
        run.over = world.engine().routines().runningCount() == 0;
        return run;
    }

    std::unique_ptr<HttpClient> client;
};

TEST_F(LoadImageOverHttpTest, AsksThreePlainGetsAndKeepsTheBodiesAsTheyCame) {
    struct Bodies {
        std::string status;
        std::string link;
    };
    // Bodies that a helpful client might alter: trailing line breaks, surrounding spaces,
    // capitals, nothing at all, a zero byte in the middle (hence the explicit length 5) and bytes
    // outside ASCII.
    const std::vector<Bodies> table = {
        {"true", "https://play.example/store/apps/details?id=com.other.game"},
        {"true\n", " https://x.test/app\r\n"},
        {"True ", "market://details?id=com.other"},
        {"", ""},
        {std::string("tr\0ue", 5), "https://x.test/\xc3\xa9t\xc3\xa9"},
    };
    for (const Bodies& bodies : table) {
        SCOPED_TRACE("status body \"" + bodies.status + "\"");
        // A fresh server for each row, so requests() lists only what this row asked for.
        LocalHttpServer server;
        server.route(std::string(imagePath), Reply::text(picturePng()));
        server.route(std::string(linkPath), Reply::text(bodies.link));
        server.route(std::string(statusPath), Reply::text(bodies.status));
        services().settings.promoUrl = server.url("");
        // The earlier texture is 4 x 4, so the 5 x 3 found afterwards must have come from the
        // server.
        GameManager::Instance().texture = platform::Texture::blank(4, 4);
        recorder.calls.clear();
        world.log().lines.clear();
        useSystemHttp();

        const Fetching run = startAndWait();
        useRecordedHttp();
        ASSERT_TRUE(run.over);

        std::vector<std::string> asked;
        for (const LocalHttpServer::Request& request : server.requests()) {
            asked.push_back(request.method + " " + request.path + "?" + request.query);
            // A plain GET carries no body, so neither of the headers that would announce one may
            // be present.
            EXPECT_EQ(request.header("Content-Length"), "");
            EXPECT_EQ(request.header("Transfer-Encoding"), "");
        }
        // The fetches overlap, so the order in which they reach the server is left open.
        EXPECT_THAT(asked, ::testing::UnorderedElementsAre("GET /kesto-ads/api/getAdImg?id=12",
                                                           "GET /kesto-ads/api/getAdPs?id=12",
                                                           "GET /kesto-ads/api/getAdStatus?id=12"));

        const GameManager& game = GameManager::Instance();
        EXPECT_EQ(game.boolyesno, bodies.status);
        EXPECT_EQ(game.link, bodies.link);
        ASSERT_NE(game.texture, nullptr);
        EXPECT_EQ(game.texture->width, 5);
        EXPECT_EQ(game.texture->height, 3);
        EXPECT_EQ(game.texture->rgba, pictureRgba());

        // Kept as they came, but logged escaped: a server's bytes never reach the log raw.
        EXPECT_TRUE(world.log().contains(platform::printable(bodies.status, platform::shownBytes)));
        EXPECT_TRUE(world.log().contains("The Game Link is" +
                                         platform::printable(bodies.link, platform::shownBytes)));
        // Initialisation must come first, but the link and picture events follow in whichever
        // order their fetches end. The check for an empty list protects begin() + 1.
        const std::vector<std::string> events = recorder.callsTo("Analytics");
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "Analytics.initialize()");
        EXPECT_THAT(std::vector(events.begin() + 1, events.end()),
                    ::testing::UnorderedElementsAre(linkEvent(bodies.link), imageEvent));
    }
}

// All makes every path fail; the other values name the one path that fails while the remaining two
// answer normally.
enum class Target { All, Picture, Link, Status };

struct ServerFault {
    const char* what;
    Target target;
    std::optional<Reply> reply; // none: nothing listens at the service's address
    // Compared with the start of each logged line, so further details may follow it.
    std::string error;          // what each failed fetch logs
};

// Each failing server, on all three paths or on one while the others answer: the fetches end
// within the client's limits, frames step on meanwhile, what failed keeps its earlier value and
// says why in the log, and the client leaves no thread behind.
TEST_F(LoadImageOverHttpTest, EveryFailingServerLeavesTheOldValuesAndTheLoggedReasonWithinTheLimits) {
    const std::string tooLarge = "Response body is larger than 1048576 bytes";
    const std::string& png = picturePng();
    // The faults fall at different stages: connecting, the HTTP status, the time, size and
    // redirect limits, and finally decoding. The three bad pictures arrive as ordinary replies and
    // fail only when read as images, so a successful transfer alone must not replace the old
    // texture.
    const std::vector<ServerFault> faults = {
        {.what = "a refused connection",
         .target = Target::All,
         .reply = std::nullopt,
         .error = "Cannot connect to destination host"},
        {.what = "404 everywhere",
         .target = Target::All,
         .reply = Reply::text("no ad", 404),
         .error = "HTTP/1.1 404 Not Found"},
        {.what = "500 everywhere",
         .target = Target::All,
         .reply = Reply::text("oops", 500),
         .error = "HTTP/1.1 500 Internal Server Error"},
        {.what = "500 for the link alone",
         .target = Target::Link,
         .reply = Reply::text("oops", 500),
         .error = "HTTP/1.1 500 Internal Server Error"},
        {.what = "a server that never answers",
         .target = Target::All,
         .reply = Reply::of(Fault::NeverAnswer),
         .error = "Request timeout"},
        {.what = "a picture that never comes",
         .target = Target::Picture,
         .reply = Reply::of(Fault::NeverAnswer),
         .error = "Request timeout"},
        {.what = "50 MB bodies", .target = Target::All, .reply = Reply::of(Fault::Huge), .error = tooLarge},
        {.what = "bodies trickling a byte a second",
         .target = Target::All,
         .reply = Reply::text("true").as(Fault::Trickle),
         .error = "Request timeout"},
        {.what = "a picture that is not an image",
         .target = Target::Picture,
         .reply = Reply::text("<html>no ad today</html>"),
         .error = "not a PNG or JPEG image"},
        {.what = "an empty picture",
         .target = Target::Picture,
         .reply = Reply::text(""),
         .error = "no image data"},
        {.what = "a picture cut short",
         .target = Target::Picture,
         .reply = Reply::text(png.substr(0, png.size() / 2)),
         .error = "damaged PNG image"},
        {.what = "redirects in a loop",
         .target = Target::All,
         .reply = Reply::of(Fault::RedirectToSelf),
         .error = "Redirect limit exceeded"},
    };

    // One object serves all cases: comparing pointers shows that it was not swapped, and its size,
    // checked at the end of each case, that it was not changed in place.
    const auto oldPicture = platform::Texture::blank(4, 4);
    for (const ServerFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        const auto hits = [&](Target path) { return fault.target == Target::All || fault.target == path; };
        LocalHttpServer server;
        const std::pair<std::string_view, Target> paths[] = {
            {imagePath, Target::Picture}, {linkPath, Target::Link}, {statusPath, Target::Status}};
        const std::map<Target, Reply> good = {{Target::Picture, Reply::text(png)},
                                              {Target::Link, Reply::text("https://new.test/app")},
                                              {Target::Status, Reply::text("true")}};
        // A path gets the faulty reply only if it is hit and there is one to give. For the refused
        // connection the server keeps its good routes, but the address set below leads to a closed
        // port instead.
        for (const auto& [path, target] : paths)
            server.route(std::string(path), hits(target) && fault.reply ? *fault.reply : good.at(target));
        services().settings.promoUrl =
            fault.reply ? server.url("")
                        : "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort());
        GameManager& game = GameManager::Instance();
        // These earlier values all differ from the good replies, so each check can tell a kept
        // value from a fetched one.
        game.boolyesno = "false";
        game.link = "https://old.test/app";
        game.texture = oldPicture;
        recorder.calls.clear();
        world.log().lines.clear();
        // Counted with the server already up and the client not yet made, so a difference after
        // the client is destroyed points to the client.
        const std::size_t threadsBefore = threadCount();
        useSystemHttp();

        const Fetching run = startAndWait();
        useRecordedHttp();
        EXPECT_EQ(threadCount(), threadsBefore) << "the client left a thread running";
        ASSERT_TRUE(run.over);
        // At most 1.5 + 1 = 2.5 seconds, even with all three fetches failing, so their timeouts
        // must run side by side and not one after another.
        EXPECT_LT(run.elapsed, std::chrono::duration<double>(totalTimeoutSeconds) + margin);
        EXPECT_LT(run.longestFrame, milliseconds(100)) << "a frame waited for the network";
        // Asks for at least one frame per 20 ms: a fetch that times out after 1.5 s needs 75
        // frames. A case over within 20 ms asks for only one or none.
        EXPECT_GE(run.frames, run.elapsed / milliseconds(20)) << "frames stopped stepping while fetching";

        EXPECT_EQ(game.boolyesno, hits(Target::Status) ? "false" : "true");
        EXPECT_EQ(game.link, hits(Target::Link) ? "https://old.test/app" : "https://new.test/app");
        if (hits(Target::Picture)) {
            EXPECT_EQ(game.texture, oldPicture);
        } else {
            ASSERT_NE(game.texture, nullptr);
            EXPECT_EQ(game.texture->rgba, pictureRgba());
        }
        EXPECT_EQ(oldPicture->width, 4);
        EXPECT_EQ(oldPicture->height, 4);

        // One line per failed fetch: three when all paths are hit, otherwise one. More would mean
        // that a failure was reported twice or that a good fetch was logged as failed.
        const std::size_t failed = fault.target == Target::All ? 3 : 1;
        std::size_t logged = 0;
        for (const std::string& line : world.log().texts())
            logged += line.starts_with(fault.error);
        EXPECT_EQ(logged, failed) << ::testing::PrintToString(world.log().texts());

        // A failed fetch sends no event: with only the link failing, the list is the
        // initialisation and the picture event. A status fetch adds none either way.
        std::vector<std::string> events = {"Analytics.initialize()"};
        if (!hits(Target::Link))
            events.push_back(linkEvent("https://new.test/app"));
        if (!hits(Target::Picture))
            events.push_back(imageEvent);
        const std::vector<std::string> sent = recorder.callsTo("Analytics");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), events.front());
        // The first event was compared on its own, so it is skipped in both lists and only the
        // rest may come in any order.
        EXPECT_THAT(std::vector(sent.begin() + 1, sent.end()),
                    ::testing::UnorderedElementsAreArray(events.begin() + 1, events.end()));
    }
}

} // namespace
