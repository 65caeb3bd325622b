/*
 * Runs headless game sessions and checks what their services leave behind: the dump, the log, the
 * draw list, the analytics file and the objects reached through services(). The fixture prepares
 * one session inside this process and drives its clock by hand, so a test can call services
 * between frames; finish then closes the run and reads its dump back. Other tests only prepare a
 * session, to see which services it installs for a given environment or project file, or run the
 * program as its own process to check its exit status and output. Since services() is shared by
 * the process, a session must exist before its services are used.
 */
#include "FarmplayRun.h"
#include "TestWorld.h"

#include "GameSession.h"

#include "platform/render/DrawList.h"
#include "platform/services/ParentalGate.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace testing_support;
using namespace apps_testing;

// Serves as both the clock's advance and the engine's step, so the two stay together.
constexpr double frame = 1.0 / 60.0;

// A headless session run in this process, so the test can call the services as the game does.
class ServicesRunTest : public testing::Test {
protected:
    // Options are parsed, the session prepared and the scene opened in that order, each needing
    // the one before. A fatal failure here keeps the test body from running.
    void SetUp() override {
        const std::filesystem::path input = folder.write("input.json", R"([
            {"t": 4.0, "type": "down", "x": 500, "y": 500, "comment": "on the panel, not its close button"},
            {"t": 4.1, "type": "up", "x": 500, "y": 500}])");
        std::string problem;
        // The touches, the dump and the saved data all stay in the temporary folder. The screen
        // size given here must agree with the one the overlay's layout is asked for in the test.
        const auto options = farmplay::parseOptions({"--headless", "--scene", "Example", "--seconds", "6",
                                                     "--screen", "800x600", "--input", input.string(),
                                                     "--dump", (folder.path() / "dump.json").string(),
                                                     "--data-dir", (folder.path() / "data").string()},
                                                    problem);
        ASSERT_TRUE(options) << problem;
        session = farmplay::GameSession::prepare(*options, problem);
        ASSERT_TRUE(session) << problem;
        ASSERT_TRUE(session->openScene(problem)) << problem;
    }

    // Plays the frames that begin before the given time and carries on from where the last call
    // stopped; a time already reached plays none. The slack of 1e-9 covers the rounding of
    // repeated sums: up to 0.1 there are six frames, and a sum that lands just under 0.1 must not
    // add a seventh.
    void runUntil(double seconds) {
        for (; now < seconds - 1e-9; now += frame) {
            session->beginFrame(now);
            session->engine().step(float(frame));
        }
    }

    // Call it after the last frame, since the dump is read from the file that ending the session
    // writes.
    Json finish() {
        std::string problem;
        EXPECT_TRUE(session->finish(now, problem)) << problem;
        std::ifstream in(folder.path() / "dump.json");
        return Json::parse(in);
    }

    // Declared before the session so that it is destroyed after it: the session's files still have
    // their folder while it shuts down.
    TemporaryFolder folder;
    std::unique_ptr<farmplay::GameSession> session;
    // The time of the next frame to play, not of the last one played.
    double now = 0.0;
};

TEST_F(ServicesRunTest, TheRunsSimulatorsShowInItsDumpLogAndDrawList) {
    services().mediation->loadInterstitial("Murrel");
    services().placementVideo->initialize("1234", false);
    services().analytics->designEvent("Ad is not come:Ad is not come:1");
    services().links->open("market://details?id=com.farmplayset.farmplay");
    // The game's links ask a grown-up first; a tap on cancel drops this one.
    runUntil(0.1);
    // The cast to a reference throws if the session has installed some other overlay, which fails
    // the test at once.
    auto& overlay = dynamic_cast<ServiceOverlay&>(*services().overlay);
    const ScreenRect cancel = ServiceOverlay::layout(800, 600, BannerPosition::Top).cancel;
    // The middle of the button, found from the layout, so the tap still hits if the button is
    // moved or resized.
    const Vec2 onCancel = (cancel.min + cancel.max) * 0.5f;
    overlay.pointerDown(0, onCancel);
    overlay.pointerUp(0, onCancel, false);
    runUntil(3.0);
    // After the scene's camera has hidden the banner at its start.
    services().mediation->showBanner("Murrel", BannerPosition::Top, BannerSize::Smart);
    // Requested at the start and shown at 3.0, so its panel is already up when the scripted press
    // arrives at 4.0.
    services().mediation->showInterstitial("Murrel");
    // Late enough for the release at 4.1 to have been played, and early enough that the 5 s wait
    // for "video" is not over.
    runUntil(4.5);

    DrawList list;
    session->draw(list);
    ASSERT_FALSE(list.commands.empty());
    // Later commands are drawn over earlier ones, so the last one lies on top of the game and the
    // rest of the panel.
    EXPECT_EQ(list.commands.back().text, "X") << "the panel's close button is the last thing drawn";

    const Json dump = finish();
    const Json& state = dump["services"];
    EXPECT_EQ(state["banner"]["position"], "top");
    EXPECT_EQ(state["panel"]["title"], "Murrel interstitial")
        << "a press beside the close button closes nothing";
    EXPECT_EQ(state["murrel"]["interstitial"], "showing");
    EXPECT_EQ(state["kesto"]["initialized"], true);
    EXPECT_EQ(state["kesto"]["ready"][""], true);
    EXPECT_EQ(state["kesto"]["ready"]["video"], false) << "ready only 5 s after initialize";

    std::vector<std::string> texts;
    for (const Json& line : dump["log"]) {
        texts.push_back(line["text"]);
        EXPECT_EQ(line["level"], "info") << line["text"];
    }
    // Each line must be somewhere in the log; their order is not checked. The link was given as a
    // market: address, and the log names the web page it was turned into.
    for (const char* expected : {"Murrel banner shown at the top (smart)",
                                 "Kesto initialised with game id \"1234\"", "Murrel interstitial shown",
                                 "Parental gate asks before opening "
                                 "https://play.google.com/store/apps/details?id=com.farmplayset.farmplay",
                                 "Parental gate: not held, the link is dropped"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

    std::ifstream analytics(folder.path() / "data" / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(analytics, line));
    EXPECT_EQ(Json::parse(line)["id"], "Ad is not come:Ad is not come:1");
}

TEST_F(ServicesRunTest, WhenTheRunEndsTheRecordersAreBack) {
    ASSERT_NE(dynamic_cast<ServiceOverlay*>(services().overlay), nullptr);
    // Destroying the session is what puts the earlier services back. The recorders can only be
    // seen again after this line.
    session.reset();
    EXPECT_EQ(services().overlay, nullptr);
    EXPECT_NE(dynamic_cast<RecordingServices*>(services().mediation), nullptr);
}

TEST(ServicesRunnerTest, TheOfflineSettingLeavesTheGameNoReachability) {
    TemporaryFolder folder;
    // The variable is set before the session is prepared, and each session ends with its turn of
    // the loop, so the second starts from restored services. With "0" only the kind of object is
    // checked, because the real answer depends on the machine's network.
    for (const char* offline : {"0", "1"}) {
        ::setenv("FARMPLAY_OFFLINE", offline, 1);
        std::string problem;
        const auto options = farmplay::parseOptions(
            {"--headless", "--scene", "Example", "--seconds", "1", "--data-dir", (folder.path() / "data").string()},
            problem);
        ASSERT_TRUE(options) << problem;
        const auto session = farmplay::GameSession::prepare(*options, problem);
        ASSERT_TRUE(session) << problem;
        if (std::string(offline) == "1")
            EXPECT_FALSE(services().reachability->internetReachable());
        else
            EXPECT_EQ(dynamic_cast<FixedReachability*>(services().reachability), nullptr)
                << "a real check, not a fixed answer";
    }
    ::unsetenv("FARMPLAY_OFFLINE");
}

TEST(ServicesRunnerTest, ABadServicesVariableStopsTheRunWithOneLine) {
    TemporaryFolder folder;
    // Run as a separate process, because the exit status and the two output streams are what is
    // being checked.
    const RunResult run = runFarmplay(folder, {"--headless", "--scene", "Example", "--seconds", "0.1"},
                                      {{"FARMPLAY_OFFLINE", "maybe"}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "farmplay: FARMPLAY_OFFLINE: expected 1 (offline) or 0, found \"maybe\"\n");
    EXPECT_EQ(run.out, "");
}

TEST(ServicesRunnerTest, ABadServicesSettingInTheProjectStopsTheRunNamingTheFileAndTheSetting) {
    TemporaryFolder folder;
    Json project = Json::parse(contentsOf(contentFolder() / "project.json"));
    // Replaces the whole services section, leaving a number where a string is expected as its only
    // setting.
    project["services"] = {{"storeUrl", 3}};
    const std::filesystem::path file = folder.write("content/project.json", project.dump());
    std::string problem;
    const auto options = farmplay::parseOptions(
        {"--headless", "--seconds", "1", "--content", file.parent_path().string()}, problem);
    ASSERT_TRUE(options) << problem;
    // Parsing the options has succeeded by now: the project file's settings are checked in
    // prepare, which returns null and puts the reason in problem.
    EXPECT_EQ(farmplay::GameSession::prepare(*options, problem), nullptr);
    EXPECT_EQ(problem, file.string() + ": \"services.storeUrl\": expected a string, found a number");
}

TEST(ServicesRunnerTest, LinksAskAGrownUpUnlessTheProjectTurnsTheQuestionOff) {
    const struct {
        const char* what;
        Json gate; // null: the project leaves the setting out
        bool asks;
    } cases[] = {{"left out", nullptr, true}, {"on", true, true}, {"off", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        Json project = Json::parse(contentsOf(contentFolder() / "project.json"));
        // Removed first, so that a value in the real project file cannot decide the "left out"
        // case. A gate of false is not null, so "off" does get written.
        project["services"].erase("parentalGate");
        if (!c.gate.is_null())
            project["services"]["parentalGate"] = c.gate;
        // The folder holds nothing but this project file. That is enough here, as the session is
        // prepared but no scene is opened.
        const std::filesystem::path file = folder.write("content/project.json", project.dump());
        std::string problem;
        const auto options =
            farmplay::parseOptions({"--headless", "--seconds", "1", "--content", file.parent_path().string(),
                                    "--data-dir", (folder.path() / "data").string()},
                                   problem);
        ASSERT_TRUE(options) << problem;
        const auto session = farmplay::GameSession::prepare(*options, problem);
        ASSERT_TRUE(session) << problem;
        // The question is asked by a ParentalGate standing as the links service, so its type tells
        // whether links ask, without opening one.
        EXPECT_EQ(dynamic_cast<ParentalGate*>(services().links) != nullptr, c.asks);
    }
}

TEST(ServicesRunnerTest, AHeadlessRunsDumpHasTheServicesAtRest) {
    TemporaryFolder folder;
    const auto dumpFile = folder.path() / "dump.json";
    const RunResult run = runFarmplay(folder,
                                      {"--headless", "--scene", "Example", "--seconds", "0.5", "--dump",
                                       dumpFile.string(), "--data-dir", (folder.path() / "data").string()},
                                      {{"FARMPLAY_OFFLINE", "1"}});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(contentsOf(dumpFile));
    // The whole section is compared, so a service or field added to the dump must be added here
    // too, with the value it has before anything uses it.
    EXPECT_EQ(dump["services"], Json::parse(R"({
        "AdsManager": {"FirstTimeFlag": false, "appURL": "", "partnerAppID": "", "partnerPlacementID": "",
                       "videoAdsID": ""},
        "GameManager": {"boolyesno": "", "link": null, "texture": null},
        "banner": null, "panel": null,
        "murrel": {"interstitial": "not requested"},
        "kesto": {"initialized": false, "ready": {"": false, "video": false}},
        "obrix": {"initialized": false, "available": {}}})"));
}

} // namespace
