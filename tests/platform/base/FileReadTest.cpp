/*
 * Checks how whole files are read and how texts are shortened for messages. Real files, links, a
 * pipe and devices are put before the reader, which must return the text or a reason, and the same
 * reasons must come out of the JSON reader as errors carrying its label. The last test covers the
 * cutting of long texts, which may not split a UTF-8 character.
 */
#include "TestWorld.h"

#include "platform/base/FileRead.h"
#include "platform/content/ContentError.h"
#include "platform/content/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace testing_support;
using ::testing::HasSubstr;

// The limit is inclusive: 1000 bytes are read and 1001 refused. It also appears in the expected
// message.
constexpr std::uintmax_t fileReadLimit = 1000;

// Every kind of name the game may be given for a file it reads whole: only a regular file within
// the limit is read, and nothing that never ends is waited on.
TEST(FileReadTest, ReadsOnlyRegularFilesWithinTheLimit) {
    TemporaryFolder folder;
    const auto dir = folder.path();
    folder.write("small.txt", "small");
    folder.write("empty.txt", "");
    folder.write("limit.txt", std::string(fileReadLimit, 'x'));
    folder.write("over.txt", std::string(fileReadLimit + 1, 'x'));
    std::filesystem::create_directories(dir / "folder");
    std::filesystem::create_symlink(dir / "small.txt", dir / "link");
    std::filesystem::create_symlink(dir / "nothing", dir / "dangling");
    // Nobody ever writes to this pipe, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

    struct Case {
        std::filesystem::path file;
        std::optional<std::string> text;
        std::string problem;
    };
    const Case cases[] = {
        {dir / "small.txt", "small", ""},
        {dir / "empty.txt", "", ""},
        {dir / "limit.txt", std::string(fileReadLimit, 'x'), ""},
        {dir / "link", "small", ""},
        {dir / "over.txt", std::nullopt, "is larger than 1000 bytes"},
        {dir / "folder", std::nullopt, "is a folder, not a file"},
        {dir / "fifo", std::nullopt, "is not a regular file"},
        {"/dev/zero", std::nullopt, "is not a regular file"},
        {"/dev/null", std::nullopt, "is not a regular file"},
        {dir / "missing", std::nullopt, "cannot be opened"},
        {dir / "dangling", std::nullopt, "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // Starts out filled, so a successful read has to clear it to match the empty reason
        // expected.
        std::string problem = "left over";
        // Comparing optionals keeps an empty file, which gives "", apart from a refused one, which
        // gives nothing.
        EXPECT_EQ(platform::readRegularFile(c.file, fileReadLimit, problem), c.text);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(platform::regularFileProblem(c.file, fileReadLimit), c.problem);
    }
}

TEST(FileReadTest, JsonFilesThatAreNotRegularFilesAreContentErrors) {
    TemporaryFolder folder;
    ASSERT_EQ(mkfifo((folder.path() / "scene.json").c_str(), 0600), 0);
    for (const std::filesystem::path& file :
         {folder.path() / "scene.json", std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(file.string());
        try {
            platform::readJsonFile(file, "the label");
            ADD_FAILURE() << "read";
        } catch (const platform::ContentError& error) {
            EXPECT_STREQ(error.what(), "the label: is not a regular file");
        }
    }
}

TEST(FileReadTest, JsonFilesAboveSixteenMebibytesAreRefusedUnread) {
    TemporaryFolder folder;
    const auto file = folder.write("big.json", "");
    // Growing the file sets its size without writing 16 MiB of content. One byte above 16 * 1024 *
    // 1024 = 16777216 is enough to be refused.
    std::filesystem::resize_file(file, platform::maximumJsonFileBytes + 1);
    try {
        platform::readJsonFile(file, "big.json");
        ADD_FAILURE() << "read";
    } catch (const platform::ContentError& error) {
        EXPECT_STREQ(error.what(), "big.json: is larger than 16777216 bytes");
    }
}

TEST(FileReadTest, ShortPiecesCutOnWholeCharacters) {
    struct Case {
        std::string text;
        std::size_t most;
        std::string piece;
    };
    const Case cases[] = {
        {"", 4, ""},
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd\u2026"},
        {"ab\u00e9", 3, "ab\u2026"},         // é is two bytes: not cut in half
        {"a\u20ac", 3, "a\u2026"},           // € is three
        {"\u00e9\u00e9", 4, "\u00e9\u00e9"}, // exactly fits
        {std::string(100'000'000, 'p'), 80, std::string(80, 'p') + "\u2026"},
    };
    for (const Case& c : cases) {
        // Only the first bytes go into the trace, since one case is 100 MB long.
        SCOPED_TRACE(c.text.substr(0, 10));
        EXPECT_EQ(platform::shortPiece(c.text, c.most), c.piece);
    }
    // The limit for quoted pieces is 80 bytes, and the ellipsis goes inside the quotes.
    EXPECT_EQ(platform::quotedPiece(std::string(81, 'q')), "\"" + std::string(80, 'q') + "\u2026\"");
    EXPECT_EQ(platform::quotedPiece("Barn"), "\"Barn\"");
}

} // namespace
