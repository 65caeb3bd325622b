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

} // namespace
