/*
 * Sends events through AnalyticsFile and reads its file back, checking that each event is one JSON
 * line there and one readable line in the log. The fixture's clock is a plain number that the
 * writer reads through a callback, so a test decides the time in each record. Files are read while
 * the writer is still alive, so an event must have reached the file when its call returns.
 */
#include "HostileTexts.h"
#include "TestWorld.h"

#include "platform/content/Json.h"
#include "platform/services/AnalyticsFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using namespace testing_support;

// Splits at raw line breaks, so a break that was not escaped shows up as an extra line. A file
// that cannot be opened gives an empty list, which the size checks then catch.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class AnalyticsFileTest : public testing::Test {
protected:
    AnalyticsFileTest() { log.addSink(logged); }

    TemporaryFolder folder;
    Log log;
    CapturingLogSink logged;
    // Quarters and halves are exact in binary, so the times in the records can be compared for
    // equality even after 1.5 is added.
    double now = 1766500000.25;
};

TEST_F(AnalyticsFileTest, EachEventIsOneJsonLineAppendedAfterWhatWasThere) {
    // The test does not make the "data" folder; the writer has to.
    const auto file = folder.path() / "data" / "analytics.jsonl";
    {
        // This writer is gone before the next one opens the same path. Its line must survive as
        // the first of three, so opening may not empty the file.
        AnalyticsFile first(file, log, [&] { return now; });
        first.initialize();
    }
    AnalyticsFile analytics(file, log, [&] { return now; });
    // Moved after construction, to show that the clock is read for each event and not once at the
    // start.
    now += 1.5;
    analytics.designEvent("Image is Loaded:Image is Loaded:1");
    analytics.progressionEvent(ProgressionStatus::Complete, "GamePlay", "Level", 3);
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 3u);
    const Json expected[] = {
        {{"time", 1766500000.25}, {"kind", "initialize"}, {"id", ""}, {"fields", Json::object()}},
        {{"time", 1766500001.75},
         {"kind", "design"},
         {"id", "Image is Loaded:Image is Loaded:1"},
         {"fields", Json::object()}},
        {{"time", 1766500001.75},
         {"kind", "progression"},
         {"id", "GamePlay:Level"},
         {"fields",
          {{"status", "Complete"}, {"progression1", "GamePlay"}, {"progression2", "Level"}, {"score", 3}}}},
    };
    // Parsed before comparing, so the order of keys and the spacing do not matter.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(Json::parse(lines[i]), expected[i]) << lines[i];
    EXPECT_EQ(logged.texts(), (std::vector<std::string>{
                                  "Analytics initialised",
                                  "Analytics design event Image is Loaded:Image is Loaded:1",
                                  "Analytics progression event Complete GamePlay:Level score 3",
                              }));
}

// Ids come from the game and the promotion service: a line break or a stray byte stays inside
// its line.
TEST_F(AnalyticsFileTest, AnIdWithLineBreaksOrBadBytesStaysOneLine) {
    const auto file = folder.path() / "analytics.jsonl";
    AnalyticsFile analytics(file, log, [&] { return now; });
    // The byte 0xFF cannot occur in UTF-8 and comes back as the replacement character U+FFFD, the
    // bytes EF BF BD. The line break is escaped in the file, so parsing restores it.
    analytics.designEvent("The Game Link is :https://x/\n{\"kind\": \"forged\"}\xff:1");
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Json::parse(lines[0])["kind"], "design");
    EXPECT_EQ(Json::parse(lines[0])["id"],
              "The Game Link is :https://x/\n{\"kind\": \"forged\"}\xEF\xBF\xBD:1");
}

TEST_F(AnalyticsFileTest, AFileThatWillNotOpenIsSaidOnceAtInfoLevelAndTheEventsAreStillLogged) {
    // An ordinary file takes the folder's name, so no file can be opened beneath it.
    const auto blocker = folder.write("data", "a file where the folder should be");
    AnalyticsFile analytics(blocker / "analytics.jsonl", log, [&] { return now; });
    analytics.designEvent("a");
    analytics.designEvent("b");
    // Two events and one complaint. The complaint follows the first event's line and is not
    // repeated for the second.
    ASSERT_EQ(logged.lines.size(), 3u);
    EXPECT_EQ(logged.lines[0].text, "Analytics design event a");
    EXPECT_EQ(logged.lines[1].text.rfind("Analytics events are not written: ", 0), 0u)
        << logged.lines[1].text;
    EXPECT_EQ(logged.lines[2].text, "Analytics design event b");
    for (const LogLine& line : logged.lines)
        EXPECT_EQ(line.level, LogLevel::Info);
}

TEST_F(AnalyticsFileTest, OutsideTextIsOneBoundedLineInTheFileAndAShortPrintableOneInTheLog) {
    // Outlives the loop because the last case's file is read again at the end. That check needs
    // the last hostile text to be long enough to be cut.
    std::filesystem::path file;
    for (const HostileText& c : hostileTexts()) {
        file = folder.path() / (std::string(c.what) + ".jsonl");
        AnalyticsFile analytics(file, log, [&] { return now; });
        logged.lines.clear();
        analytics.designEvent("The Game Link is :" + c.text);
        analytics.progressionEvent(ProgressionStatus::Start, c.text, c.text, 1);
        const std::vector<std::string> lines = linesOf(file);
        ASSERT_EQ(lines.size(), 2u) << c.what;
        // At worst 3 x 4 x 3 = 36 KB of text, which leaves 4 KB under the limit for keys and
        // punctuation.
        for (const std::string& line : lines) {
            // Three texts of at most 4 KB each, every byte perhaps three once replaced.
            EXPECT_LT(line.size(), 40u << 10) << c.what;
            EXPECT_TRUE(Json::accept(line)) << c.what;
        }
        ASSERT_EQ(logged.lines.size(), 2u) << c.what;
        for (const LogLine& line : logged.lines) {
            EXPECT_LT(line.text.size(), 1000u) << c.what;
            EXPECT_EQ(line.text.find_first_of("\x1b\n\r\xff"), std::string::npos) << c.what;
        }
    }
    // A short text is kept whole, a long one cut with a mark.
    const Json design = Json::parse(linesOf(file)[0]);
    EXPECT_EQ(design["id"].get<std::string>().substr(design["id"].get<std::string>().size() - 3), "...");
}

} // namespace
