// The preferences store: values that outlive a launch, a file that is never half written, and a
// damaged file that is kept aside rather than trusted or lost.

#include "CaseName.h"
#include "TestWorld.h"

#include "platform/base/Log.h"
#include "platform/content/Json.h"
#include "platform/content/Preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// A log line must stay one line of valid text whatever the file held.
void expectOnePrintableLine(const std::string& line) {
    // Some cases put a key of 5000 bytes or a value of a megabyte in the store's way, so the line
    // has to quote only a part of them.
    EXPECT_LT(line.size(), 400u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // dump throws on text that is not UTF-8, which makes it the check. The failure message
    // replaces bad bytes instead, so that printing it cannot throw as well.
    EXPECT_NO_THROW((void)Json(line).dump())
        << "not UTF-8: " << Json(line).dump(-1, ' ', true, Json::error_handler_t::replace);
}

// A store on one folder with its own log, as a launch of the game has.
struct PreferencesLaunch {
    // The sink is added before the store opens, because damage is reported during open and those
    // lines would otherwise be missed.
    explicit PreferencesLaunch(const fs::path& folder) {
        log.addSink(lines);
        store.open(folder);
    }
    // Declared before store, which is built on it and must be destroyed first.
    Log log;
    CapturingLogSink lines;
    Preferences store{log};
};

TEST(PreferencesTest, ValuesOfEachTypeComeBackInTheNextLaunch) {
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data"; // not made yet: the first change makes it
    // Holds what JSON must escape (quotes, a backslash, a newline, a control character) and
    // characters of two and four bytes. It is used as key and as value, since both go through the
    // file.
    const std::string awkward = "caf\xC3\xA9 \"quoted\" \\ new\nline \x01 \xF0\x9F\x90\x84";
    {
        // The block ends this launch before the next one opens the folder. Nothing is saved by
        // hand, so the changes have to reach the file by themselves.
        PreferencesLaunch first(data);
        first.store.setInt("IsWeRated", 1);
        // The smallest int, written as a subtraction because 2147483648 does not fit an int before
        // the minus is applied.
        first.store.setInt("Barn Lock", -2147483647 - 1);
        first.store.setFloat("volume", 0.1f);
        // The smallest positive float, which would come back as 0 if the file held too few digits
        // or a small exponent were cut off.
        first.store.setFloat("tiny", std::numeric_limits<float>::denorm_min());
        first.store.setString(awkward, awkward);
        first.store.setString("", "an empty key is a key");
        EXPECT_THAT(first.lines.texts(), ElementsAre());
    }
    PreferencesLaunch second(data);
    EXPECT_THAT(second.lines.texts(), ElementsAre());
    EXPECT_EQ(second.store.getInt("IsWeRated"), 1);
    EXPECT_EQ(second.store.getInt("Barn Lock"), -2147483647 - 1);
    // Exact equality is meant: the number in the file must lead back to the very same float.
    EXPECT_EQ(second.store.getFloat("volume"), 0.1f);
    EXPECT_EQ(second.store.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(second.store.getString(awkward), awkward);
    EXPECT_EQ(second.store.getString(""), "an empty key is a key");
    // The file holds the entries exactly as the store gives them, with nothing wrapped around
    // them.
    EXPECT_EQ(Json::parse(bytesOf(data / "preferences.json")), second.store.entries());
    EXPECT_EQ(second.store.entries()["IsWeRated"], Json::parse(R"({"type": "int", "value": 1})"));
}

TEST(PreferencesTest, AKeyHoldsOneTypeAndOtherTypesReadAsTheirDefaults) {
    Log log;
    // No folder is opened here, so the store works in memory alone.
    Preferences store(log);
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getInt("missing", 7), 7);
    EXPECT_EQ(store.getString("missing", "none"), "none");
    EXPECT_FALSE(store.hasKey("missing"));

    store.setInt("unlock", 3);
    // The key holds the int 3, yet reading it as a float gives the default -1 and not 3.0: types
    // are not converted.
    EXPECT_EQ(store.getFloat("unlock", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("unlock", "no"), "no");
    // Setting another type replaces the entry, so the int is gone and the next read falls back to
    // 9.
    store.setString("unlock", "open");
    EXPECT_EQ(store.getInt("unlock", 9), 9);
    EXPECT_EQ(store.getString("unlock"), "open");
    store.setFloat("unlock", 2.5f);
    EXPECT_EQ(store.getFloat("unlock"), 2.5f);
    EXPECT_EQ(store.getString("unlock", "gone"), "gone");
    // Three sets of three types leave one entry, the last.
    EXPECT_EQ(store.entries(), Json::parse(R"({"unlock": {"type": "float", "value": 2.5}})"));
}

TEST(PreferencesTest, DeletingAKeyOrEverythingLastsIntoTheNextLaunch) {
    TemporaryFolder folder;
    {
        PreferencesLaunch first(folder.path());
        first.store.setInt("a", 1);
        first.store.setInt("b", 2);
        first.store.setString("c", "3");
        first.store.deleteKey("b");
        // Deleting a key that does not exist is allowed and leaves the others alone, as the next
        // launch shows.
        first.store.deleteKey("never there");
        EXPECT_FALSE(first.store.hasKey("b"));
        EXPECT_EQ(first.store.getInt("b", -1), -1);
    }
    {
        PreferencesLaunch second(folder.path());
        EXPECT_TRUE(second.store.hasKey("a"));
        EXPECT_FALSE(second.store.hasKey("b"));
        EXPECT_TRUE(second.store.hasKey("c"));
        second.store.deleteAll();
        EXPECT_FALSE(second.store.hasKey("a"));
    }
    PreferencesLaunch third(folder.path());
    // An empty object, not null: after deleteAll the next launch starts with no entries and, as
    // the next check shows, without a warning.
    EXPECT_EQ(third.store.entries(), Json::object());
    EXPECT_THAT(third.lines.texts(), ElementsAre());
}

TEST(PreferencesTest, ChangesLeaveOnlyTheFileBehindNoTemporaryOnes) {
    TemporaryFolder folder;
    PreferencesLaunch launch(folder.path());
    // Many changes in a row, so that a temporary file left by even one of them would show in the
    // folder listing below.
    for (int i = 0; i < 50; ++i)
        launch.store.setInt("count", i);
    launch.store.deleteKey("count");
    launch.store.setString("last", "one");
    EXPECT_THAT(namesIn(folder.path()), ElementsAre("preferences.json"));
    EXPECT_EQ(Json::parse(bytesOf(folder.path() / "preferences.json")),
              Json::parse(R"({"last": {"type": "string", "value": "one"}})"));
}

// A change the store must refuse, with a piece of the warning it must log. The lambda may use the
// key "kept", which the test has set to 5 beforehand.
struct RefusedPreferenceCase {
    std::string name;
    std::function<void(Preferences&)> set;
    std::string logged;
};

class PreferencesRefusalTest : public ::testing::TestWithParam<RefusedPreferenceCase> {};

// JSON holds no infinity or NaN, and the file must stay UTF-8 so that it reads back.
TEST_P(PreferencesRefusalTest, IsLoggedOnceAndLeavesTheKeyAsItWas) {
    TemporaryFolder folder;
    PreferencesLaunch launch(folder.path());
    // The earlier value that a refused change must not overwrite or remove.
    launch.store.setInt("kept", 5);
    launch.store.setInt("bad\xFFkey", 1); // refused too: keeps "kept" the only key
    // Drops the warning about the bad key above, so that the count below covers the case's own
    // change alone.
    launch.lines.lines.clear();
    EXPECT_NO_THROW(GetParam().set(launch.store));
    // Asserts, because the lines after it index the first entry.
    ASSERT_EQ(launch.lines.lines.size(), 1u);
    EXPECT_EQ(launch.lines.lines[0].level, LogLevel::Warning);
    EXPECT_THAT(launch.lines.lines[0].text, HasSubstr(GetParam().logged));
    expectOnePrintableLine(launch.lines.lines[0].text);
    EXPECT_EQ(launch.store.getInt("kept"), 5);
    EXPECT_EQ(launch.store.entries(), Json::parse(R"({"kept": {"type": "int", "value": 5}})"));
    // Opens the same folder again, to show that the refused change did not reach the file either.
    EXPECT_EQ(PreferencesLaunch(folder.path()).store.entries(), launch.store.entries());
}

// The byte numbers count from 0: "kept" fills bytes 0 to 3, so the stray byte after it is byte 4,
// and "ok " puts the surrogate at byte 3. An overlong form is wrong from its first byte. The
// string over the limit is as long as the whole file may be, so the JSON around it takes it past.
INSTANTIATE_TEST_SUITE_P(
    Values, PreferencesRefusalTest,
    ::testing::Values(
        RefusedPreferenceCase{"NaN", [](Preferences& p) { p.setFloat("kept", std::nanf("")); },
                              "not a finite number"},
        RefusedPreferenceCase{
            "infinity", [](Preferences& p) { p.setFloat("kept", -std::numeric_limits<float>::infinity()); },
            "not a finite number"},
        RefusedPreferenceCase{"key not UTF-8", [](Preferences& p) { p.setInt("kept\xC3", 1); },
                              "byte 4 of key"},
        RefusedPreferenceCase{"overlong key", [](Preferences& p) { p.setFloat("\xC0\xAF", 1.0f); },
                              "byte 0 of key"},
        RefusedPreferenceCase{"string not UTF-8",
                              [](Preferences& p) { p.setString("kept", "ok \xED\xA0\x80 surrogate"); },
                              "byte 3 of"},
        RefusedPreferenceCase{
            "string over the size limit",
            [](Preferences& p) { p.setString("kept", std::string(Preferences::maximumFileBytes, 'x')); },
            "would pass 1048576 bytes"}),
    RowName());

struct DamagedPreferencesCase {
    std::string name;
    // Gets the path where the store looks for its file, and may put something other than a file
    // there.
    std::function<void(const fs::path& file)> make;
    std::string logged;
};

class DamagedPreferencesTest : public ::testing::TestWithParam<DamagedPreferencesCase> {};

// Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of the
// statement, so the file is complete before a store opens it. The folder must already exist.
void writePreferencesFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST_P(DamagedPreferencesTest, IsKeptAsideWithOneLogLineAndTheStoreStartsEmpty) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "preferences.json";
    GetParam().make(file);
    // One case puts a directory there, which has no bytes to compare; for it only the existence of
    // the moved entry is checked.
    const bool wasFile = fs::is_regular_file(file);
    const std::string before = wasFile ? bytesOf(file) : "";

    PreferencesLaunch launch(folder.path());
    // Exactly one line, even when a file has more than one thing wrong. The failure message prints
    // the lines with bad bytes replaced.
    ASSERT_EQ(launch.lines.lines.size(), 1u)
        << Json(launch.lines.texts()).dump(1, ' ', true, Json::error_handler_t::replace);
    EXPECT_EQ(launch.lines.lines[0].level, LogLevel::Warning);
    EXPECT_THAT(launch.lines.lines[0].text, HasSubstr(GetParam().logged));
    EXPECT_THAT(launch.lines.lines[0].text, HasSubstr("kept aside as preferences.json.damaged"));
    expectOnePrintableLine(launch.lines.lines[0].text);
    EXPECT_EQ(launch.store.entries(), Json::object());
    ASSERT_TRUE(fs::exists(folder.path() / "preferences.json.damaged"));
    if (wasFile) {
        // Kept aside means byte for byte, so that a player's data can still be recovered by hand.
        EXPECT_EQ(bytesOf(folder.path() / "preferences.json.damaged"), before);
    }
    // The damaged file is moved and not copied, which leaves its name free for the fresh file.
    EXPECT_FALSE(fs::exists(file));

    // The store carries on with a fresh file.
    launch.store.setInt("after", 1);
    // A later launch reads the new value, so the damage does not stop saving.
    EXPECT_EQ(PreferencesLaunch(folder.path()).store.getInt("after"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPreferencesTest,
    ::testing::Values(
        DamagedPreferencesCase{
            "truncated JSON",
            [](const fs::path& f) { writePreferencesFile(f, R"({"a": {"type": "int", "val)"); },
            "is not JSON"},
        DamagedPreferencesCase{"empty file", [](const fs::path& f) { writePreferencesFile(f, ""); },
                               "is not JSON"},
        DamagedPreferencesCase{
            "an array at the top",
            [](const fs::path& f) { writePreferencesFile(f, R"([{"type": "int", "value": 1}])"); },
            "holds an array, not an object of keys"},
        DamagedPreferencesCase{"unknown type tag",
                               [](const fs::path& f) {
                                   // The entry "ok" is valid, but one bad entry sets the whole
                                   // file aside and the store starts with neither.
                                   writePreferencesFile(f, R"({"ok": {"type": "int", "value": 1},
                                          "flag": {"type": "bool", "value": true}})");
                               },
                               "gives key \"flag\" no int, float or string"},
        DamagedPreferencesCase{
            "value of the wrong type",
            [](const fs::path& f) { writePreferencesFile(f, R"({"n": {"type": "int", "value": "1"}})"); },
            "gives key \"n\""},
        DamagedPreferencesCase{"int out of range",
                               [](const fs::path& f) {
                                   // One more than the largest int, 2147483647. It must be
                                   // refused, not wrapped to a negative number.
                                   writePreferencesFile(f, R"({"n": {"type": "int", "value": 2147483648}})");
                               },
                               "gives key \"n\""},
        DamagedPreferencesCase{
            "a fraction as an int",
            [](const fs::path& f) { writePreferencesFile(f, R"({"n": {"type": "int", "value": 1.5}})"); },
            "gives key \"n\""},
        DamagedPreferencesCase{
            "float out of range",
            [](const fs::path& f) { writePreferencesFile(f, R"({"n": {"type": "float", "value": 1e300}})"); },
            "gives key \"n\""},
        DamagedPreferencesCase{"an extra field",
                               [](const fs::path& f) {
                                   writePreferencesFile(f,
                                                        R"({"n": {"type": "int", "value": 1, "more": 2}})");
                               },
                               "gives key \"n\""},
        DamagedPreferencesCase{
            "a long bad key is cut short",
            [](const fs::path& f) { writePreferencesFile(f, "{\"" + std::string(5000, 'k') + "\": 1}"); },
            "gives key \"" + std::string(32, 'k') + "\"..."},
        DamagedPreferencesCase{"nested deeper than any entry",
                               [](const fs::path& f) {
                                   // The text is 800007 bytes, under the size limit, so it is the
                                   // depth that is tested: code that calls itself once per bracket
                                   // could run out of stack here.
                                   writePreferencesFile(f, "{\"a\": " + std::string(400000, '[') +
                                                               std::string(400000, ']') + "}");
                               },
                               "gives key \"a\""},
        DamagedPreferencesCase{"huge file",
                               [](const fs::path& f) {
                                   // The value alone is as long as the limit and the JSON around
                                   // it adds 38 bytes, so the file is just too large.
                                   writePreferencesFile(
                                       f, R"({"s": {"type": "string", "value": ")" +
                                              std::string(Preferences::maximumFileBytes, 'x') + "\"}}");
                               },
                               "is larger than 1048576 bytes"},
        DamagedPreferencesCase{"bytes that are not UTF-8",
                               [](const fs::path& f) {
                                   // The text before the first bad byte is 35 bytes long, bytes 0
                                   // to 34, which gives the byte 35 in the message.
                                   writePreferencesFile(
                                       f, "{\"s\": {\"type\": \"string\", \"value\": \"\xFF\xFE\"}}");
                               },
                               "not UTF-8 at byte 35"},
        DamagedPreferencesCase{"a directory in its place",
                               [](const fs::path& f) {
                                   // The directory is not empty, so it cannot be got out of the
                                   // way by a plain remove; it has to be renamed with its
                                   // contents.
                                   fs::create_directories(f / "inside");
                                   writePreferencesFile(f / "inside" / "file", "kept");
                               },
                               "is not a regular file"}),
    RowName());

TEST(PreferencesTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
    TemporaryFolder folder;
    // Not JSON, so the launch that follows moves it to preferences.json.damaged and frees the name
    // for the second file.
    folder.write("preferences.json", "first");
    { PreferencesLaunch first(folder.path()); }
    folder.write("preferences.json", "second");
    PreferencesLaunch second(folder.path());
    // The first name is taken, so the second file gets the suffix -2. Both contents are checked
    // below.
    EXPECT_THAT(second.lines.texts().at(0), HasSubstr("kept aside as preferences.json.damaged-2"));
    EXPECT_EQ(bytesOf(folder.path() / "preferences.json.damaged"), "first");
    EXPECT_EQ(bytesOf(folder.path() / "preferences.json.damaged-2"), "second");
}

struct UnwritablePreferencesCase {
    std::string name;
    // The folder the store opens; empty when this machine lets the test write anywhere.
    std::function<fs::path(const TemporaryFolder&)> make;
};

class UnwritablePreferencesTest : public ::testing::TestWithParam<UnwritablePreferencesCase> {};

TEST_P(UnwritablePreferencesTest, ChangesStayInMemoryWithOneErrorLine) {
    TemporaryFolder folder;
    const fs::path data = GetParam().make(folder);
    // An empty path means the setup could not make the folder read-only for this user, so there is
    // nothing to test.
    if (data.empty())
        GTEST_SKIP() << "this user writes into read-only folders";
    PreferencesLaunch launch(data);
    // Read where the folder allows it, else the default: 4 either way.
    EXPECT_EQ(launch.store.getInt("old", 4), 4);
    // Three changes that cannot be saved, none of which may throw. They share one error line, so a
    // game that saves often does not fill the log.
    EXPECT_NO_THROW({
        launch.store.setInt("a", 1);
        launch.store.setString("b", "two");
        launch.store.deleteKey("old");
    });
    std::error_code ignored;
    // Gives the rights back so that the temporary folder can be removed. The error is ignored
    // because in the other case the path does not exist.
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ignored);
    ASSERT_EQ(launch.lines.lines.size(), 1u);
    EXPECT_EQ(launch.lines.lines[0].level, LogLevel::Error);
    EXPECT_THAT(launch.lines.lines[0].text, HasSubstr("changes stay in memory"));
    EXPECT_EQ(launch.store.getInt("a"), 1);
    EXPECT_EQ(launch.store.getString("b"), "two");
    // The deletion holds in memory even though the file on disk could not be changed.
    EXPECT_FALSE(launch.store.hasKey("old"));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritablePreferencesTest,
    ::testing::Values(UnwritablePreferencesCase{"read-only folder",
                                                [](const TemporaryFolder& folder) {
                                                    const fs::path data = folder.path() / "data";
                                                    // Written before the rights are taken away, as it
                                                    // could not be afterwards.
                                                    folder.write("data/preferences.json",
                                                                 R"({"old": {"type": "int", "value": 4}})");
                                                    // Read and execute let the store enter the folder
                                                    // and open the old file, but without write it can
                                                    // create nothing there.
                                                    fs::permissions(data, fs::perms::owner_read |
                                                                              fs::perms::owner_exec);
                                                    // Tries the folder out, because some users, such as
                                                    // root, can write despite the missing permission. If
                                                    // the file opens, the empty path makes the test
                                                    // skip.
                                                    std::ofstream probe(data / "probe");
                                                    return probe ? fs::path() : data;
                                                }},
                      UnwritablePreferencesCase{"folder under a file",
                                                [](const TemporaryFolder& folder) {
                                                    // A plain file stands where a parent folder is
                                                    // needed, so "blocked/data" cannot be created
                                                    // whatever rights the user has.
                                                    folder.write("blocked", "a file, not a folder");
                                                    return folder.path() / "blocked" / "data";
                                                }}),
    RowName());

} // namespace
