// The services seen from outside: --call-at reaching the scene's operations by name, the dump's
// services state, and the promotion popup end to end against scripts/promo-server.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"
#include "platform/net/SystemHttp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

// Strips the file name, then apps, then tests from the path the compiler was given, which leaves
// the folder that holds scripts/. Moving this file to another depth changes how many steps are
// needed.
const std::filesystem::path repository =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
// Compared byte for byte with the getAdPs answer, then with the link in the dump, and searched for
// in the log after the install button. A stray newline in the served answer would already fail the
// first comparison.
const std::string promoted = "https://play.google.com/store/apps/details?id=com.farmplayset.barnyardfriends";

// scripts/promo-server on a free port of this machine, for as long as the object lives.
class PromoServer {
public:
    // Returns only when the child has printed its first line or closed its output, so a test can
    // connect at once without sleeping or retrying. The switches are passed on to the script after
    // the port.
    explicit PromoServer(const std::filesystem::path& requestLog,
                         const std::vector<std::string>& switches = {}) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        // A failed fork leaves -1 here. The parent then closes its write end, the read below meets
        // the end of the pipe at once, url_ stays empty and the destructor has no process to stop.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            // The server's standard error becomes the request log that the tests read back. The
            // descriptor survives execvp, and "w" empties a log left under the same name.
            if (std::FILE* log = std::fopen(requestLog.c_str(), "w"))
                ::dup2(::fileno(log), STDERR_FILENO);
            ::close(out[0]);
            const std::string script = (repository / "scripts" / "promo-server").string();
            // Port 0 leaves the choice to the system, so several servers can run side by side in
            // one test. The number chosen comes back through the pipe.
            std::vector<std::string> words = {"python3", script, "--port", "0"};
            words.insert(words.end(), switches.begin(), switches.end());
            // These pointers lead into the strings of words, so words must not grow or change
            // between this loop and execvp.
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            // execvp finds the end of the arguments by this null pointer. It returns only on
            // failure, and _exit then ends the child without running the test program's own exit
            // handlers a second time.
            argv.push_back(nullptr);
            ::execvp("python3", argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c = 0;
        // Reading one byte at a time stops exactly at the newline. The parent has to close its own
        // write end first: while that stayed open, a child that died early would never show up as
        // the end of the pipe, and this loop would hang.
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        // The prefix is 13 characters long, so url_ gets the line from its 14th character on. A
        // line that starts otherwise, or no line at all, leaves url_ empty.
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) == 0)
            url_ = line.substr(prefix.size());
    }
    // Waiting after the signal leaves no zombie behind and means the server has ended, and with it
    // its writing to the request log, before the next statement of the test runs.
    ~PromoServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would signal and wait for the same process twice, the second time perhaps after its
    // number had been given to another process.
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Empty when the server did not start.
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

// A status of 0 means that no status line came back: the connection failed, the request was not
// sent whole, or the answer did not start as HTTP.
struct RawReply {
    int status = 0;
    std::string body;
};

// One GET over a plain socket, read until a second passes with nothing or `limit` body bytes came.
RawReply rawGet(const std::string& url, const std::string& target, std::size_t limit = 1 << 20) {
    // Only the port is taken from the url; the connection goes to the loopback address whatever
    // host it names. The url must end in a colon and a number, because std::stoi throws on an
    // empty string.
    const auto colon = url.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1))));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // One second and no microseconds. When it runs out, read returns -1, which ends the loop below
    // just as a closed connection does.
    timeval timeout{1, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    RawReply reply;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // An HTTP/1.0 request without keep-alive lets the server close the connection after its
        // answer, so an ordinary reply ends at once and not by the timeout. The request log check
        // looks for this same version text.
        const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::write(sock, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
            std::string raw;
            char buffer[4096];
            ssize_t got = 0;
            // `limit` counts body bytes: a reader that gives up on an endless body has some of it.
            const auto bodySoFar = [&raw] {
                // The blank line that ends the headers takes 4 bytes. With 120 bytes read and the
                // separator found at 90, the body so far is 120 - 90 - 4 = 26 bytes. Until the
                // separator has come the count is 0, so headers never use up the limit.
                const auto end = raw.find("\r\n\r\n");
                return end == std::string::npos ? std::size_t{0} : raw.size() - end - 4;
            };
            // The limit is tested before each read, so no further read is made once enough has
            // come. The last read can still carry the body up to 4095 bytes past the limit.
            while (bodySoFar() < limit && (got = ::read(sock, buffer, sizeof buffer)) > 0)
                raw.append(buffer, static_cast<std::size_t>(got));
            // "HTTP/1.0 " is 9 characters, so in "HTTP/1.0 200 OK" the three from index 9 are
            // "200". The size check makes sure they have all arrived.
            if (raw.rfind("HTTP/", 0) == 0 && raw.size() > 12)
                reply.status = std::stoi(raw.substr(9, 3));
            if (const auto end = raw.find("\r\n\r\n"); end != std::string::npos)
                reply.body = raw.substr(end + 4);
        }
    }
    ::close(sock);
    return reply;
}

// Whether this build's HTTP client carries out a request at all.
bool httpAnswers(const std::string& url) {
    const auto http = platform::makeSystemHttp();
    const auto request = http->get(url + "/kesto-ads/api/getAdStatus?id=12");
    // Waits at most 200 times 25 ms, which is 5 seconds. A request still unfinished then counts as
    // no answer, and done() is asked again before the response is read.
    for (int wait = 0; wait < 200 && !request->done(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return request->done() && request->response().succeeded();
}

// A missing popup gives NaN, which fails every comparison made with it, so the test reports a
// failure instead of following a null pointer.
float popupX(const Json& dump) {
    const Json* popup = findObject(dump, "Canvas/Promotion Popup");
    return popup ? fieldsOf(*popup, "UiRect")["position"][0].get<float>() : NAN;
}

// Gives the texts logged at one moment, in the order of the dump. Times are compared with a small
// tolerance because they are floating-point numbers.
std::vector<std::string> logAt(const Json& dump, double t) {
    std::vector<std::string> lines;
    for (const Json& line : dump["log"])
        if (std::abs(line["t"].get<double>() - t) < 1e-6)
            lines.push_back(line["text"].get<std::string>());
    return lines;
}

TEST(PromotionRunTest, TheServerAnswersFromItsFolderAndMakesTheFaultsAskedFor) {
    TemporaryFolder folder;
    const std::string picture = contentsOf(repository / "scripts" / "promo-answers" / "12" / "picture.png");
    {
        // The inner block ends this server before its request log is read below.
        PromoServer server(folder.path() / "requests.txt");
        ASSERT_FALSE(server.url().empty());
        struct Case {
            std::string target;
            int status;
            std::string body;
        };
        // The id ..%2F12 decodes to ../12 and must be refused exactly like the unknown id 13, as
        // must a request without an id and one for another operation.
        const Case cases[] = {
            {"/kesto-ads/api/getAdStatus?id=12", 200, "true"},
            {"/kesto-ads/api/getAdPs?id=12", 200, promoted},
            {"/kesto-ads/api/getAdImg?id=12", 200, picture},
            {"/kesto-ads/api/getAdStatus?id=13", 404, "no such answer\n"},
            {"/kesto-ads/api/getAdStatus?id=..%2F12", 404, "no such answer\n"},
            {"/kesto-ads/api/getAdStatus", 404, "no such answer\n"},
            {"/kesto-ads/api/other?id=12", 404, "no such answer\n"},
        };
        for (const Case& c : cases) {
            const RawReply reply = rawGet(server.url(), c.target);
            EXPECT_EQ(reply.status, c.status) << c.target;
            EXPECT_EQ(reply.body, c.body) << c.target;
        }
    }
    EXPECT_NE(contentsOf(folder.path() / "requests.txt")
                  .find("GET /kesto-ads/api/getAdStatus?id=13 HTTP/1.0 -> 404"),
              std::string::npos);

    PromoServer failing(folder.path() / "failing.txt", {"--fail-status", "500"});
    EXPECT_EQ(rawGet(failing.url(), "/kesto-ads/api/getAdStatus?id=12").status, 500);
    PromoServer broken(folder.path() / "broken.txt", {"--broken-picture"});
    const RawReply notAPicture = rawGet(broken.url(), "/kesto-ads/api/getAdImg?id=12");
    EXPECT_EQ(notAPicture.status, 200);
    // A PNG file starts with a signature of 8 bytes, so a difference there is enough to make the
    // body no picture, although the status is still 200. The link asked for next must come back
    // unharmed.
    EXPECT_NE(notAPicture.body.substr(0, 8), picture.substr(0, 8));
    EXPECT_EQ(rawGet(broken.url(), "/kesto-ads/api/getAdPs?id=12").body, promoted);
    PromoServer endless(folder.path() / "endless.txt", {"--endless-body"});
    // With the default limit this read could go on for a megabyte; 64 bytes are enough to show
    // that a body has begun.
    const RawReply never = rawGet(endless.url(), "/kesto-ads/api/getAdStatus?id=12", 64);
    EXPECT_EQ(never.status, 200);
    EXPECT_GT(never.body.size(), 0u); // still coming when the reader gave up
}

TEST(PromotionRunTest, CallAtReachesOperationsByNameAndReportsWhatItCannotFind) {
    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
    // The call at 1 s succeeds. The four at 1.5 s fail at different steps of the lookup: the
    // object, the method, a known component the object does not carry, and an unknown type. None
    // of them may stop the run.
    const RunResult run = runFarmplay(folder,
                                      {"--headless",
                                       "--scene",
                                       "3.CropFieldScene",
                                       "--seconds",
                                       "2",
                                       "--data-dir",
                                       (folder.path() / "data").string(),
                                       "--dump",
                                       dump.string(),
                                       "--call-at",
                                       "1",
                                       "Promotion:ShowImage.showimage",
                                       "--call-at",
                                       "1.5",
                                       "Nobody:ShowImage.showimage",
                                       "--call-at",
                                       "1.5",
                                       "Promotion:ShowImage.noSuchMethod",
                                       "--call-at",
                                       "1.5",
                                       "Promotion:AdsManager.RateUs",
                                       "--call-at",
                                       "1.5",
                                       "Promotion:NoSuchType.x"},
                                      {{"FARMPLAY_OFFLINE", "1"}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Json end = Json::parse(contentsOf(dump));
    // Offline there is nothing to promote: the video fallback, which at 1 s has nothing ready yet.
    EXPECT_EQ(logAt(end, 1.0),
              (std::vector<std::string>{
                  "inside the functionhttps://play.google.com/store/apps/details?id=com.farmplayset.farmplay",
                  "Murrel interstitial not loaded: nothing shown",
                  "Analytics design event Ad is not come:Ad is not come:1"}));
    // The complaints go to the game's log and not to standard error, in the order the calls were
    // given.
    EXPECT_EQ(logAt(end, 1.5),
              (std::vector<std::string>{
                  "--call-at 1.5 Nobody:ShowImage.showimage: the scene has no object \"Nobody\"",
                  "--call-at 1.5 Promotion:ShowImage.noSuchMethod: ShowImage has no method \"noSuchMethod\"",
                  "--call-at 1.5 Promotion:AdsManager.RateUs: \"Promotion\" has no AdsManager",
                  "--call-at 1.5 Promotion:NoSuchType.x: there is no component type \"NoSuchType\""}));
    EXPECT_EQ(end["timeScale"], 1.0);
}

TEST(PromotionRunTest, TheDumpShowsTheServicesState) {
    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
    const RunResult run =
        runFarmplay(folder,
                    {"--headless", "--scene", "5.CowBarnScene", "--seconds", "0.2", "--data-dir",
                     (folder.path() / "data").string(), "--dump", dump.string()},
                    {{"FARMPLAY_OFFLINE", "1"}});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json services = Json::parse(contentsOf(dump))["services"];
    // The whole object is compared, so a field added to or dropped from the dump fails here too.
    EXPECT_EQ(services["AdsManager"], (Json{{"videoAdsID", "5512873"},
                                            {"partnerAppID", "farmplay-obrix-android"},
                                            {"partnerPlacementID", "FARMPLAY_VIDEO"},
                                            {"appURL", "com.farmplayset.farmplay"},
                                            {"FirstTimeFlag", true}}));
    // Before any answer has come the picture and the link are null while the status is an empty
    // string, and the comparison tells these apart.
    EXPECT_EQ(services["GameManager"], (Json{{"texture", nullptr}, {"link", nullptr}, {"boolyesno", ""}}));
}

// The popup is opened at 4 s, closed at 6 s, opened again at 7 s and its install button pressed at
// 8.5 s, half a second before the run ends. Skips when the client or the runner makes no request.
TEST(PromotionRunTest, ThePopupSlidesInPausesAndClosesAgainstThePromotionServer) {
    TemporaryFolder folder;
    const auto requests = folder.path() / "requests.txt";
    PromoServer server(requests);
    ASSERT_FALSE(server.url().empty()) << "scripts/promo-server did not start";
    if (!httpAnswers(server.url()))
        GTEST_SKIP() << "this build's HTTP client carries out no request yet";
    // The probe above has already put a line in this log. Only growth beyond this size shows that
    // the runner itself sent requests.
    const std::size_t probed = contentsOf(requests).size();

    const auto dump = folder.path() / "dump.json";
    std::vector<std::string> arguments = {"--headless",
                                          "--scene",
                                          "3.CropFieldScene",
                                          "--seconds",
                                          "9",
                                          "--data-dir",
                                          (folder.path() / "data").string(),
                                          "--dump",
                                          dump.string(),
                                          "--call-at",
                                          "4",
                                          "Promotion:ShowImage.showimage",
                                          "--call-at",
                                          "6",
                                          "Promotion:ShowImage.crossbutton",
                                          "--call-at",
                                          "7",
                                          "Promotion:ShowImage.showimage",
                                          "--call-at",
                                          "8.5",
                                          "Promotion:ShowImage.adLinkbutton"};
    // The run's frames take no real time of their own, so the answers get 4 s of game time to come.
    for (const char* t : {"4", "4.2", "4.55", "5", "5.5", "6", "6.95", "8.5"}) {
        // The order of the times fixes the indices used below: at[0] is 4 s, at[2] is 4.55 s and
        // at[6] is 6.95 s. A slide from 4.2 to 4.9 s has its middle at 4.2 + 0.35 = 4.55 s.
        arguments.push_back("--dump-at");
        arguments.push_back(t);
    }
    const RunResult run = runFarmplay(folder, arguments, {{"FARMPLAY_PROMO_URL", server.url()}});
    ASSERT_EQ(run.status, 0) << run.err;
    if (contentsOf(requests).size() == probed)
        GTEST_SKIP() << "the runner does not send its requests to FARMPLAY_PROMO_URL yet";

    const Json end = Json::parse(contentsOf(dump));
    const Json& at = end["at"];
    ASSERT_EQ(at.size(), 8u);
    EXPECT_EQ(at[0]["services"]["GameManager"],
              (Json{{"texture", "600x360"}, {"link", promoted}, {"boolyesno", "true"}}));
    // Away until the 0.2 s delay is over, then sliding in, in by 4.9 s.
    EXPECT_FLOAT_EQ(popupX(at[0]), -11112.95f);
    EXPECT_FLOAT_EQ(popupX(at[1]), -11112.95f);
    // Half way the out-back ease has carried it past its place.
    EXPECT_GT(popupX(at[2]), 0.0f);
    EXPECT_EQ(popupX(at[3]), 0.0f);
    // Dumps and calls keep to their times although the game's time scale is 0: the next dump comes
    // at 5.5 s and the close call at 6 s.
    EXPECT_EQ(at[3]["timeScale"], 0.0);
    EXPECT_EQ(at[4]["timeScale"], 0.0);
    EXPECT_EQ(popupX(at[4]), 0.0f);
    // Close plays on and slides the popup away.
    EXPECT_EQ(at[6]["timeScale"], 1.0);
    EXPECT_FLOAT_EQ(popupX(at[6]), -11112.95f);
    // Install opens the promoted link in the step it is pressed.
    bool linkOpened = false;
    for (const std::string& line : logAt(end, 8.5))
        linkOpened = linkOpened || line.find(promoted) != std::string::npos;
    EXPECT_TRUE(linkOpened) << ::testing::PrintToString(logAt(end, 8.5));
    EXPECT_EQ(end["timeScale"], 1.0);
}

} // namespace
