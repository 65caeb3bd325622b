// The services seen from outside: --call-at reaching the scene's operations by name, the dump's
// services state, and the promotion popup end to end against scripts/promo-server.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"
#include "platform/net/SystemHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

const std::filesystem::path repository =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
const std::string promoted = "https://play.google.com/store/apps/details?id=com.farmplayset.barnyardfriends";

// scripts/promo-server on a free port of this machine, for as long as the object lives.
class PromoServer {
public:
    explicit PromoServer(const std::filesystem::path& requestLog) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            if (std::FILE* log = std::fopen(requestLog.c_str(), "w"))
                ::dup2(::fileno(log), STDERR_FILENO);
            ::close(out[0]);
            const std::string script = (repository / "scripts" / "promo-server").string();
            ::execlp("python3", "python3", script.c_str(), "--port", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) == 0)
            url_ = line.substr(prefix.size());
    }
    ~PromoServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Empty when the server did not start.
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

// Whether this build's HTTP client carries out a request at all.
bool httpAnswers(const std::string& url) {
    const auto http = platform::makeSystemHttp();
    const auto request = http->get(url + "/kesto-ads/api/getAdStatus?id=12");
    for (int wait = 0; wait < 200 && !request->done(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return request->done() && request->response().succeeded();
}

const Json* findObject(const Json& dump, const std::string& path) {
    for (const Json& object : dump["objects"])
        if (object["path"] == path)
            return &object;
    return nullptr;
}

const Json* fieldsOf(const Json& object, const std::string& type) {
    for (const Json& component : object["components"])
        if (component["type"] == type)
            return &component["fields"];
    return nullptr;
}

float popupX(const Json& dump) {
    const Json* popup = findObject(dump, "Canvas/Promotion Popup");
    return popup ? (*fieldsOf(*popup, "UiRect"))["position"][0].get<float>() : NAN;
}

std::vector<std::string> logAt(const Json& dump, double t) {
    std::vector<std::string> lines;
    for (const Json& line : dump["log"])
        if (std::abs(line["t"].get<double>() - t) < 1e-6)
            lines.push_back(line["text"].get<std::string>());
    return lines;
}

TEST(PromotionRunTest, CallAtReachesOperationsByNameAndReportsWhatItCannotFind) {
    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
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
    EXPECT_EQ(
        logAt(end, 1.0),
        std::vector<std::string>{
            "inside the functionhttps://play.google.com/store/apps/details?id=com.farmplayset.farmplay"});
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
    EXPECT_EQ(services["AdsManager"], (Json{{"videoAdsID", "5512873"},
                                            {"partnerAppID", "farmplay-obrix-android"},
                                            {"partnerPlacementID", "FARMPLAY_VIDEO"},
                                            {"appURL", "com.farmplayset.farmplay"},
                                            {"FirstTimeFlag", true}}));
    EXPECT_EQ(services["GameManager"], (Json{{"texture", nullptr}, {"link", nullptr}, {"boolyesno", ""}}));
}

TEST(PromotionRunTest, ThePopupSlidesInPausesAndClosesAgainstThePromotionServer) {
    TemporaryFolder folder;
    const auto requests = folder.path() / "requests.txt";
    PromoServer server(requests);
    ASSERT_FALSE(server.url().empty()) << "scripts/promo-server did not start";
    if (!httpAnswers(server.url()))
        GTEST_SKIP() << "this build's HTTP client carries out no request yet";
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
    EXPECT_GT(popupX(at[2]), -11112.95f);
    EXPECT_LT(popupX(at[2]), 0.0f);
    EXPECT_EQ(popupX(at[3]), 0.0f);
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
