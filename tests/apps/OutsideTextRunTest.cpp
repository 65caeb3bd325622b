// What a promotion server sends ends up in the run's log and dump however hostile its bytes: the run
// ends normally, the dump parses, and no byte of the reply reaches standard output raw.

#include "FarmplayRun.h"
#include "HostileTexts.h"
#include "LocalHttpServer.h"
#include "LogRecord.h"
#include "TestWorld.h"

#include "platform/base/Printable.h"
#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

// Every log text of a dump, in order.
std::vector<std::string> loggedTexts(const Json& dump) {
    std::vector<std::string> texts;
    for (const Json& entry : dump["log"])
        texts.push_back(entry["text"].get<std::string>());
    return texts;
}

bool anyHolds(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(OutsideTextRunTest, TheLogRecordKeepsEveryLineAsItsDumpCanWriteIt) {
    farmplay::LogRecord record;
    for (const HostileText& c : hostileTexts())
        record.write(platform::LogLevel::Info, c.text);
    const std::vector<HostileText> texts = hostileTexts();
    ASSERT_EQ(record.entries().size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string kept = record.entries()[i]["text"].get<std::string>();
        EXPECT_EQ(kept, platform::printable(texts[i].text)) << texts[i].what;
        EXPECT_EQ(kept.find_first_of("\x1b\n\r"), std::string::npos) << texts[i].what;
    }
    EXPECT_NO_THROW((void)record.entries().dump(2));
}

TEST(OutsideTextRunTest, AHostilePromotionReplyIsLoggedEscapedAndTheDumpIsWritten) {
    LocalHttpServer server;
    server.route("/kesto-ads/api/getAdStatus",
                 LocalHttpServer::Reply::text("tr\xffue\x1b]0;owned\x07\nforged"));
    // Longer than any link the game would open.
    const std::string hugeLink = "https://example.com/" + std::string(8u << 20, 'a');
    server.route("/kesto-ads/api/getAdPs", LocalHttpServer::Reply::text(hugeLink));
    server.route("/kesto-ads/api/getAdImg",
                 LocalHttpServer::Reply::text("no picture", 503, "Gone\x1b[2J Away"));

    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
    const auto analytics = folder.path() / "data" / "analytics.jsonl";
    const RunResult run =
        runFarmplay(folder,
                    {"--headless", "--scene", "3.CropFieldScene", "--seconds", "3", "--data-dir",
                     (folder.path() / "data").string(), "--dump", dump.string()},
                    {{"FARMPLAY_PROMO_URL", server.url("")}});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GE(server.requests().size(), 3u) << "the run asked the server nothing";

    const Json end = Json::parse(contentsOf(dump));
    const std::vector<std::string> texts = loggedTexts(end);
    EXPECT_TRUE(anyHolds(texts, "tr\xEF\xBF\xBDue\\x1b]0;owned\\x07\\x0aforged")) << end["log"].dump(2);
    EXPECT_TRUE(anyHolds(texts, "HTTP/1.1 503 Gone\\x1b[2J Away")) << end["log"].dump(2);
    for (const std::string& text : texts) {
        EXPECT_LE(text.size(), 1000u) << text.substr(0, 100);
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    }
    // The huge link is refused, not kept: nothing opens it, nothing stores or logs it whole.
    EXPECT_TRUE(end["services"]["GameManager"]["link"].is_null());
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find("\xff"), std::string::npos);
    EXPECT_EQ(run.out.find("\nforged"), std::string::npos);
    EXPECT_LT(run.out.size(), 1u << 20);
    EXPECT_LT(contentsOf(analytics).size(), 1u << 20);
}

// A save file is outside text too: one whose sorting-layer names hold a byte that is no UTF-8
// is restored as far as it goes, the run ends normally, and the name is logged escaped.
TEST(OutsideTextRunTest, ASaveFileWithAByteThatIsNoTextInASortingLayerNameIsRestoredAndLoggedEscaped) {
    TemporaryFolder folder;
    const auto data = folder.path() / "data";
    const RunResult saving = runFarmplay(folder,
                                         {"--headless", "--scene", "3.CropFieldScene", "--seconds", "1",
                                          "--save-at", "1", "--data-dir", data.string()},
                                         {{"FARMPLAY_OFFLINE", "1"}});
    ASSERT_EQ(saving.status, 0) << saving.err;
    const auto save = data / "3.CropFieldScene.dat";
    std::string bytes = contentsOf(save);
    // Same length, so the file's own lengths still hold.
    const std::string layer = "Default", bad = "Def\xffult";
    std::size_t replaced = 0;
    for (std::size_t at = bytes.find(layer); at != std::string::npos;
         at = bytes.find(layer, at + layer.size())) {
        bytes.replace(at, layer.size(), bad);
        ++replaced;
    }
    ASSERT_GT(replaced, 0u) << "the save file names no sorting layer";
    folder.write("data/3.CropFieldScene.dat", bytes);

    const auto dump = folder.path() / "dump.json";
    const RunResult run = runFarmplay(folder,
                                      {"--headless", "--scene", "3.CropFieldScene", "--seconds", "2.5",
                                       "--data-dir", data.string(), "--dump", dump.string()},
                                      {{"FARMPLAY_OFFLINE", "1"}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Json end;
    ASSERT_NO_THROW(end = Json::parse(contentsOf(dump)));
    const std::string escaped =
        "\"Def\xEF\xBF\xBDult\" is not a sorting layer; \"CabbageSeed\" is drawn on \"Default\"";
    EXPECT_TRUE(anyHolds(loggedTexts(end), escaped)) << end["log"].dump(2);
    EXPECT_NE(run.out.find(escaped), std::string::npos);
    EXPECT_EQ(run.out.find('\xff'), std::string::npos);
}

} // namespace
