/*
 * Exercises storage and picture code against real files in temporary folders. One group drives
 * writeFileAtomically through replacement, failure, leftovers and several processes at once, then
 * reads the bytes and the folder listing back. Another sets environment variables and compares the
 * data folder chosen. The last two feed handmade PNG and SVG bytes to readImageSize, and paths to
 * Assets, whose sprites take their size from such pictures. The cases share no files, but forked
 * children and changed environment variables belong to the whole process, so each forked child
 * leaves through _Exit and each changed variable is put back.
 */
#include "CaseName.h"
#include "TestWorld.h"

#include "platform/content/ContentError.h"
#include "platform/render/ImageInfo.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
namespace fs = std::filesystem;

// --- atomic files -------------------------------------------------------------------------

TEST(AtomicFileTest, WritesANewFile) {
    TemporaryFolder folder;
    std::string problem;
    ASSERT_TRUE(writeFileAtomically(folder.path() / "prefs.json", "{\"sound\": true}", problem)) << problem;
    EXPECT_EQ(bytesOf(folder.path() / "prefs.json"), "{\"sound\": true}");
    // The listing has to match exactly. It includes names that begin with a dot, as the leftover
    // tests below rely on, so a temporary file left beside the target would fail here.
    EXPECT_THAT(namesIn(folder.path()), ElementsAre("prefs.json"));
}

TEST(AtomicFileTest, ReplacesTheOldFileWholeAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    // The old content is longer than each replacement, so a write that went over it in place
    // without cutting it would leave a tail of x's.
    const fs::path file = folder.write("prefs.json", std::string(10000, 'x'));
    std::string problem;
    // Each round replaces the result of the one before: 10000 bytes, then 5, then none, then 9.
    // The last string needs its length spelled out, since building it from the literal alone would
    // stop at the zero byte and give just "with".
    for (const std::string& bytes : {std::string("short"), std::string(), std::string("with\0zero", 9)}) {
        ASSERT_TRUE(writeFileAtomically(file, bytes, problem)) << problem;
        EXPECT_EQ(bytesOf(file), bytes);
        EXPECT_THAT(namesIn(folder.path()), ElementsAre("prefs.json"));
    }
}

// The id of a process that has come and gone.
pid_t pidOfAFinishedChild() {
    // The child must be waited for as well as ended. Until then it stays a zombie whose id still
    // belongs to a process, and a check for a live writer would still find it.
    const pid_t child = ::fork();
    // _Exit skips exit handlers and the flushing of stdio buffers, so the copy of the test runner
    // in the child prints nothing and runs no clean-up of the parent's.
    if (child == 0)
        std::_Exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What writes killed half way left behind goes with the next write of the same file. A temporary
// file of a live process is a write under way and stays; so do other files, however alike their
// names, and the leftovers of older builds, whose writer cannot be told.
TEST(AtomicFileTest, ClearsTheLeftoversOfDeadWritersOnly) {
    TemporaryFolder folder;
    const std::string dead = std::to_string(pidOfAFinishedChild());
    // The parent is a handy process that is alive and is not this one. Our own id below covers the
    // other live case, a write under way in the same process.
    const std::string live = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    // A name that may be cleared is a dot, the target's name, ".tmp-", the writer's process id, a
    // number and a last part, joined by dashes. For process 4242 the first one reads
    // ".save.dat.tmp-4242-0-1a2b3c4d". The two rows differ in the size of the number and the
    // length of the last part, so neither may be assumed fixed.
    const std::vector<std::string> cleared = {".save.dat.tmp-" + dead + "-0-1a2b3c4d",
                                              ".save.dat.tmp-" + dead + "-17-ff"};
    // Each leftover here misses the clearable shape in one respect: another target's name, no
    // ".tmp-" part, a negative process id, no last part, a stray character at the end, a writer
    // that still lives, or an id that is not a number. Loosening the name check on any of these
    // points would delete a file that has to stay. The target itself is in the list because it is
    // replaced, not removed.
    const std::vector<std::string> kept = {".other.dat.tmp-" + dead + "-0-1a2b3c4d",
                                           ".save.dat.Ab12Cd",
                                           ".save.dat.tmp--1-0-1a2b3c4d",
                                           ".save.dat.tmp-" + dead + "-0",
                                           ".save.dat.tmp-" + dead + "-0-1a2b3c4d~",
                                           ".save.dat.tmp-" + live + "-3-1a2b3c4d",
                                           ".save.dat.tmp-" + own + "-3-1a2b3c4d",
                                           ".save.dat.tmp-x-0-1a2b3c4d",
                                           "save.dat"};
    for (const std::vector<std::string>* names : {&cleared, &kept})
        for (const std::string& name : *names)
            folder.write(name, "old");
    std::string problem;
    ASSERT_TRUE(writeFileAtomically(folder.path() / "save.dat", "new", problem)) << problem;
    EXPECT_EQ(bytesOf(folder.path() / "save.dat"), "new");
    // Compared in sorted order, as namesIn returns it. The list cannot be written down sorted,
    // because the order of the dead, live and own names depends on the process ids of this run.
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
}

// A write that fails takes away its own temporary file and no one else's.
TEST(AtomicFileTest, AFailedWriteLeavesOtherWritersFilesAlone) {
    TemporaryFolder folder;
    // Writing a file inside it makes prefs.json a folder, which forces the write below to fail.
    folder.write("prefs.json/inside.txt", "old");
    const std::string live = ".prefs.json.tmp-" + std::to_string(::getppid()) + "-0-ab";
    const std::string dead = ".prefs.json.tmp-" + std::to_string(pidOfAFinishedChild()) + "-0-ab";
    folder.write(live, "");
    folder.write(dead, "");
    std::string problem;
    EXPECT_FALSE(writeFileAtomically(folder.path() / "prefs.json", "new", problem));
    // Even the dead writer's file stays, though a write that succeeded would have cleared it:
    // leftovers go only once the new file is in place. The order is left open because it depends
    // on the process ids.
    EXPECT_THAT(namesIn(folder.path()), UnorderedElementsAre(live, dead, "prefs.json"));
}

TEST(AtomicFileTest, TheFileIsAnOrdinaryFileOfTheUsers) {
    TemporaryFolder folder;
    std::string problem;
    ASSERT_TRUE(writeFileAtomically(folder.path() / "save.dat", "1", problem));
    // The mask drops the set-id and sticky bits and leaves the nine permission bits, expected to
    // be 0644. This matters because a file made by mkstemp starts as 0600 and a rename keeps its
    // mode, so without a change of mode other users could not read the result.
    const fs::perms perms = fs::status(folder.path() / "save.dat").permissions();
    EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
}

TEST(AtomicFileTest, AMissingFolderFailsWithAReason) {
    TemporaryFolder folder;
    std::string problem;
    // The parent folder is not created on the way. The caller gets false and a reason that
    // contains the path, and the disk stays as it was.
    EXPECT_FALSE(writeFileAtomically(folder.path() / "nowhere" / "prefs.json", "x", problem));
    EXPECT_THAT(problem, HasSubstr("nowhere"));
    EXPECT_FALSE(fs::exists(folder.path() / "nowhere"));
}

TEST(AtomicFileTest, AFailedReplaceKeepsWhatWasThereAndCleansUp) {
    // A folder in the file's place cannot be replaced by a file.
    TemporaryFolder folder;
    // The returned path points at the file inside the folder, so its bytes can be checked after
    // the failed write.
    const fs::path kept = folder.write("prefs.json/inside.txt", "old");
    std::string problem;
    EXPECT_FALSE(writeFileAtomically(folder.path() / "prefs.json", "new", problem));
    EXPECT_THAT(problem, HasSubstr("prefs.json"));
    EXPECT_EQ(bytesOf(kept), "old");
    // Only the folder is left, so the failed write has removed the temporary file it made, if it
    // got that far.
    EXPECT_THAT(namesIn(folder.path()), ElementsAre("prefs.json"));
}

// What writer `writer` puts in its `save`th save: a header naming it, then enough filler that a
// file torn or mixed from two saves shows.
std::string concurrentSaveBytes(int writer, int save) {
    // The header carries both numbers, so a reader can work out from the bytes alone which save it
    // is looking at.
    std::string bytes = "writer " + std::to_string(writer) + " save " + std::to_string(save) + "\n";
    // resize keeps the header and pads to 8192 bytes with one letter. Writer 2, save 5 gives (14 +
    // 5) % 26 = 19, the letter 't'. Two saves may share a letter, as writer 1, save 7 and writer
    // 2, save 0 both give 14, 'o', but their headers still differ.
    bytes.resize(8192, static_cast<char>('a' + (writer * 7 + save) % 26));
    return bytes;
}

// Reads the two numbers from the header, builds the save they stand for and compares all of it, so
// a short, torn or mixed file is refused. With no readable header, as in an empty file, sscanf
// does not return 2 and the comparison is skipped.
bool isAConcurrentSave(const std::string& bytes) {
    int writer = -1;
    int save = -1;
    return std::sscanf(bytes.c_str(), "writer %d save %d", &writer, &save) == 2 &&
           bytes == concurrentSaveBytes(writer, save);
}

// Two games open on the same scene save over each other: every save lands, and a reader sees
// one whole save at every moment.
TEST(AtomicFileTest, ProcessesSavingTheSameFileAtOnceAllSucceed) {
    constexpr int writers = 3;
    constexpr int savesEach = 150;
    TemporaryFolder folder;
    // The file starts as a valid save of writer 0, so a read that comes before the first child has
    // written anything passes too.
    const fs::path file = folder.write("scene.dat", concurrentSaveBytes(0, 0));
    std::vector<pid_t> children;
    for (int writer = 1; writer <= writers; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not leave this block except through _Exit. If it went on with the loop it
        // would fork writers of its own and then run the rest of the tests a second time.
        if (child == 0) {
            std::string problem;
            for (int save = 0; save < savesEach; ++save)
                if (!writeFileAtomically(file, concurrentSaveBytes(writer, save), problem)) {
                    // A failed expectation in the child would be recorded only in the child's
                    // memory, so the reason goes to stderr and the failure travels to the parent
                    // as the exit status.
                    std::fprintf(stderr, "writer %d, save %d: %s\n", writer, save, problem.c_str());
                    std::_Exit(1);
                }
            std::_Exit(0);
        }
        children.push_back(child);
    }
    int running = writers;
    std::string badRead;
    // The parent reads for as long as a writer is running, so its reads fall between and during
    // the saves. A bad read does not end the loop, because the children still have to be waited
    // for.
    while (running > 0) {
        const std::string bytes = bytesOf(file);
        if (badRead.empty() && !isAConcurrentSave(bytes))
            badRead = bytes.substr(0, 40);
        for (pid_t& child : children) {
            int status = 0;
            // WNOHANG makes waitpid return 0 at once while the child is running, which lets the
            // reads go on.
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's save failed";
                // Zero marks the child as collected, and the test for child > 0 then passes over
                // it. That test matters, since waitpid with 0 means any child of the process
                // group.
                child = 0;
                --running;
            }
        }
    }
    EXPECT_EQ(badRead, "") << "a read saw none of the saves";
    // Whichever writer came last, the file is one of the saves from end to end.
    EXPECT_TRUE(isAConcurrentSave(bytesOf(file)));
    EXPECT_THAT(namesIn(folder.path()), ElementsAre("scene.dat"));
}

// --- the data folder ----------------------------------------------------------------------

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvironmentGuard {
public:
    // Goes backwards so that a variable set twice ends with its first value. If HOME was "/a" and
    // was set to "/b" and then "/c", the saved values are "/a" and "/b", and undoing them in
    // reverse puts back "/b" and then "/a".
    ~EnvironmentGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    // No value removes the variable, while an empty string leaves it set but empty, and the cases
    // below tell the two apart. The old value is copied before the change because the pointer from
    // getenv may not outlast a setenv.
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    // One entry for each call of set, in call order. An entry without a value means that the
    // variable did not exist before.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// One row: the four places a data folder can come from, highest rank first, and the folder that
// should result. A place without a value is not set at all.
struct FolderChoice {
    const char* name;
    std::optional<std::string> chosen;
    std::optional<std::string> farmplayDataDir;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected;
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const FolderChoice& choice, std::ostream* out) {
    *out << choice.name;
}

class DataFolderTest : public ::testing::TestWithParam<FolderChoice> {};

TEST_P(DataFolderTest, IsChosenInOrder) {
    const FolderChoice& choice = GetParam();
    EnvironmentGuard environment;
    // All three variables are set or cleared for each row, so the values of the machine running
    // the tests cannot decide the result.
    environment.set("FARMPLAY_DATA_DIR", choice.farmplayDataDir);
    environment.set("XDG_DATA_HOME", choice.xdgDataHome);
    environment.set("HOME", choice.home);
    const auto chosen = choice.chosen ? std::optional<fs::path>(*choice.chosen) : std::nullopt;
    // A folder given by the caller or by FARMPLAY_DATA_DIR is used as it is. Only the shared
    // places, XDG_DATA_HOME and the one below HOME, get the application's id appended.
    EXPECT_EQ(resolveDataFolder("com.example.farm", chosen), fs::path(choice.expected));
}

// The rows take away one source after another. An empty FARMPLAY_DATA_DIR counts as not set, so
// "/xdg" is next in line. An empty or relative XDG_DATA_HOME is passed over as well, and the
// folder becomes "/home/kid/.local/share/com.example.farm".
INSTANTIATE_TEST_SUITE_P(
    Order, DataFolderTest,
    ::testing::Values(FolderChoice{.name = "explicitWins",
                                   .chosen = "/chosen",
                                   .farmplayDataDir = "/env",
                                   .xdgDataHome = "/xdg",
                                   .home = "/home/kid",
                                   .expected = "/chosen"},
                      FolderChoice{.name = "environmentVariable",
                                   .chosen = std::nullopt,
                                   .farmplayDataDir = "/env",
                                   .xdgDataHome = "/xdg",
                                   .home = "/home/kid",
                                   .expected = "/env"},
                      FolderChoice{.name = "emptyEnvironmentVariable",
                                   .chosen = std::nullopt,
                                   .farmplayDataDir = "",
                                   .xdgDataHome = "/xdg",
                                   .home = "/home/kid",
                                   .expected = "/xdg/com.example.farm"},
                      FolderChoice{.name = "xdgDataHome",
                                   .chosen = std::nullopt,
                                   .farmplayDataDir = std::nullopt,
                                   .xdgDataHome = "/xdg",
                                   .home = "/home/kid",
                                   .expected = "/xdg/com.example.farm"},
                      FolderChoice{.name = "relativeXdgDataHomeIgnored",
                                   .chosen = std::nullopt,
                                   .farmplayDataDir = std::nullopt,
                                   .xdgDataHome = "xdg",
                                   .home = "/home/kid",
                                   .expected = "/home/kid/.local/share/com.example.farm"},
                      FolderChoice{.name = "emptyXdgDataHome",
                                   .chosen = std::nullopt,
                                   .farmplayDataDir = std::nullopt,
                                   .xdgDataHome = "",
                                   .home = "/home/kid",
                                   .expected = "/home/kid/.local/share/com.example.farm"},
                      FolderChoice{.name = "home",
                                   .chosen = std::nullopt,
                                   .farmplayDataDir = std::nullopt,
                                   .xdgDataHome = std::nullopt,
                                   .home = "/home/kid",
                                   .expected = "/home/kid/.local/share/com.example.farm"}),
    RowName());

// --- picture sizes ------------------------------------------------------------------------

// The first bytes of a PNG: signature and an IHDR chunk of this size.
std::string pngHeader(std::uint32_t width, std::uint32_t height, const char* chunk = "IHDR") {
    // The result is 33 bytes: 8 of signature, 4 of length, 4 of chunk name, 13 of data and 4 of
    // CRC. Cutting it to 20, as one case does, keeps the width but loses the height.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // PNG numbers are big-endian, so the highest byte goes first: 640 is 0x280 and becomes 00 00
    // 02 80.
    auto u32 = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    // The length of the chunk's data: four bytes of width, four of height and the five bytes
    // appended after them.
    u32(13);
    bytes += chunk;
    u32(width);
    u32(height);
    // The length is given because the string would otherwise end at its first zero byte and the
    // chunk would come out three bytes short.
    bytes += std::string("\x08\x06\x00\x00\x00", 5);
    u32(0); // CRC, not checked
    return bytes;
}

struct PictureCase {
    const char* name;
    const char* fileName;
    std::string bytes;
    std::optional<Vec2> size; // nothing when the size cannot be read
    const char* problem;      // a fragment of the reason then
};

void PrintTo(const PictureCase& picture, std::ostream* out) {
    *out << picture.name;
}

class ImageSizeTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ImageSizeTest, IsReadFromTheHeader) {
    const PictureCase& picture = GetParam();
    TemporaryFolder folder;
    std::string problem;
    // The file name is part of the input. PNG bytes are recognised even in "hen.bin", while SVG
    // text in "cow.txt" is refused as neither kind, so for SVG the extension counts.
    const auto size = readImageSize(folder.write(picture.fileName, picture.bytes), problem);
    if (picture.size) {
        ASSERT_TRUE(size.has_value()) << problem;
        EXPECT_EQ(*size, *picture.size);
    } else {
        // The streamed part runs only when the expectation fails, that is, when there is a size to
        // print. On success size is empty and is not dereferenced.
        EXPECT_FALSE(size.has_value()) << size->x << "x" << size->y;
        EXPECT_THAT(problem, HasSubstr(picture.problem));
    }
}

// For PNG, a width of 4096 is accepted, and 0 and 100000 are refused. For SVG, width and height
// come first: "data-width" and "stroke-width" do not count, "auto" is passed over for a later
// usable width, and " 9 px " reads as 9. Percentages give way to the viewBox, whose last two
// numbers are the size, so "-10,-10,50,60" gives 50 by 60. A width alone, a viewBox of three
// numbers or one with a zero side gives no size.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ImageSizeTest,
    ::testing::Values(
        PictureCase{.name = "png",
                    .fileName = "hen.png",
                    .bytes = pngHeader(640, 480),
                    .size = Vec2(640, 480),
                    .problem = ""},
        PictureCase{.name = "pngLarge",
                    .fileName = "barn.png",
                    .bytes = pngHeader(4096, 300),
                    .size = Vec2(4096, 300),
                    .problem = ""},
        PictureCase{.name = "pngNamedOtherwise",
                    .fileName = "hen.bin",
                    .bytes = pngHeader(16, 8),
                    .size = Vec2(16, 8),
                    .problem = ""},
        PictureCase{.name = "pngZeroWidth",
                    .fileName = "hen.png",
                    .bytes = pngHeader(0, 480),
                    .size = std::nullopt,
                    .problem = "PNG"},
        PictureCase{.name = "pngHuge",
                    .fileName = "hen.png",
                    .bytes = pngHeader(100000, 480),
                    .size = std::nullopt,
                    .problem = "PNG"},
        PictureCase{.name = "pngWithoutHeaderChunk",
                    .fileName = "hen.png",
                    .bytes = pngHeader(640, 480, "IDAT"),
                    .size = std::nullopt,
                    .problem = "PNG"},
        PictureCase{.name = "pngCutShort",
                    .fileName = "hen.png",
                    .bytes = pngHeader(640, 480).substr(0, 20),
                    .size = std::nullopt,
                    .problem = "PNG"},
        PictureCase{.name = "svgWidthHeight",
                    .fileName = "cow.svg",
                    .bytes = R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">)",
                    .size = Vec2(300, 200),
                    .problem = ""},
        PictureCase{.name = "svgPixelsAndSingleQuotes",
                    .fileName = "cow.svg",
                    .bytes = "<svg width='12.5px' height = '40px'></svg>",
                    .size = Vec2(12.5f, 40),
                    .problem = ""},
        PictureCase{.name = "svgAcrossLines",
                    .fileName = "cow.svg",
                    .bytes = "<?xml version=\"1.0\"?>\n<svg\n  width=\"30\"\n  height=\"20\"\n>",
                    .size = Vec2(30, 20),
                    .problem = ""},
        PictureCase{.name = "svgSpacedValuesAndALaterGoodWidth",
                    .fileName = "cow.svg",
                    .bytes = "<svg data-width=\"7\" width=\"auto\" width=\" 9 px \" height=\"4\"></svg>",
                    .size = Vec2(9, 4),
                    .problem = ""},
        PictureCase{.name = "svgViewBoxCutShort",
                    .fileName = "cow.svg",
                    .bytes = R"(<svg viewBox="0 0 320"></svg>)",
                    .size = std::nullopt,
                    .problem = "SVG"},
        PictureCase{.name = "svgViewBox",
                    .fileName = "cow.svg",
                    .bytes = R"(<svg viewBox="0 0 320 180"><rect width="5" height="5"/></svg>)",
                    .size = Vec2(320, 180),
                    .problem = ""},
        PictureCase{.name = "svgViewBoxWithCommas",
                    .fileName = "cow.svg",
                    .bytes = R"(<svg viewBox="-10,-10,50,60"></svg>)",
                    .size = Vec2(50, 60),
                    .problem = ""},
        PictureCase{.name = "svgPercentFallsBackToViewBox",
                    .fileName = "cow.svg",
                    .bytes = R"(<svg width="100%" height="100%" viewBox="0 0 64 32"></svg>)",
                    .size = Vec2(64, 32),
                    .problem = ""},
        PictureCase{.name = "svgStrokeWidthIsNotWidth",
                    .fileName = "cow.svg",
                    .bytes = R"(<svg stroke-width="3" viewBox="0 0 8 9"></svg>)",
                    .size = Vec2(8, 9),
                    .problem = ""},
        PictureCase{.name = "svgWidthOnly",
                    .fileName = "cow.svg",
                    .bytes = R"(<svg width="30"></svg>)",
                    .size = std::nullopt,
                    .problem = "SVG"},
        PictureCase{.name = "svgNoSize",
                    .fileName = "cow.svg",
                    .bytes = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)",
                    .size = std::nullopt,
                    .problem = "SVG"},
        PictureCase{.name = "svgZeroViewBox",
                    .fileName = "cow.svg",
                    .bytes = R"(<svg viewBox="0 0 0 10"></svg>)",
                    .size = std::nullopt,
                    .problem = "SVG"},
        PictureCase{.name = "svgWithoutSvgTag",
                    .fileName = "cow.svg",
                    .bytes = "<html></html>",
                    .size = std::nullopt,
                    .problem = "SVG"},
        PictureCase{.name = "svgTextNamedOtherwise",
                    .fileName = "cow.txt",
                    .bytes = R"(<svg width="3" height="4">)",
                    .size = std::nullopt,
                    .problem = "neither a PNG nor an SVG"},
        PictureCase{.name = "emptyFile",
                    .fileName = "empty.png",
                    .bytes = "",
                    .size = std::nullopt,
                    .problem = "neither a PNG nor an SVG"}),
    RowName());

// A file that is not there gets a reason of its own, apart from the one for a file that is neither
// kind of picture.
TEST(ImageSizeErrorsTest, AMissingFileCannotBeOpened) {
    TemporaryFolder folder;
    std::string problem;
    EXPECT_FALSE(readImageSize(folder.path() / "gone.png", problem));
    EXPECT_THAT(problem, HasSubstr("cannot be opened"));
}

// --- content paths ------------------------------------------------------------------------

class ContentPathTest : public ::testing::Test {
protected:
    ContentPathTest() : assets(folder.path()) {
        folder.write("art/hen.svg", "<svg width=\"1\" height=\"1\"/>");
        // A folder that exists but is no file, for the case where locate has to refuse it.
        fs::create_directories(folder.path() / "art/empty");
    }

    // Must stay declared before assets. Members are initialised in the order of declaration, and
    // assets is built from this folder's path.
    TemporaryFolder folder;
    Assets assets;
};

TEST_F(ContentPathTest, ARelativePathNamesAFileInTheContentFolder) {
    EXPECT_EQ(assets.locate("art/hen.svg"), folder.path() / "art/hen.svg");
}

TEST_F(ContentPathTest, MalformedOrMissingPathsAreRefused) {
    // Several of these, such as "art/../art/hen.svg", "./art/hen.svg" and "art//hen.svg", would
    // lead the file system to the real picture. They are refused for how they are written, not for
    // where they end. A slash at the end counts as an empty last part.
    const struct {
        const char* path;
        const char* problem;
    } refused[] = {
        {"", "is empty"},
        {"/etc/passwd", "relative"},
        {"art/../art/hen.svg", "'..'"},
        {"../hen.svg", "'..'"},
        {"art/..", "'..'"},
        {"art\\hen.svg", "forward slashes"},
        {"./art/hen.svg", "'.'"},
        {"art/./hen.svg", "'.'"},
        {"art//hen.svg", "empty"},
        {"art/hen.svg/", "empty"},
        {"art/goat.svg", "names no file"},
        {"art/empty", "names no file"},
    };
    for (const auto& bad : refused) {
        try {
            assets.locate(bad.path);
            // Reached only when locate returned instead of throwing. The failure is recorded
            // without ending the test, so the remaining paths are still tried.
            ADD_FAILURE() << "accepted \"" << bad.path << "\"";
        } catch (const ContentError& error) {
            // The message has to quote the path just as it was given, so that the author of the
            // content can find it.
            EXPECT_THAT(error.what(), HasSubstr("\"" + std::string(bad.path) + "\"")) << bad.path;
            EXPECT_THAT(error.what(), HasSubstr(bad.problem)) << bad.path;
        }
    }
}

TEST_F(ContentPathTest, SpritesTakeTheirSizeFromThePictureAndAreShared) {
    const auto sprite = assets.sprite({"art/hen.svg", {0.5f, 0}, 50.0f, {}});
    EXPECT_EQ(sprite->pixelSize, Vec2(1, 1));
    // The picture's one pixel divided by the 50 in the request gives 0.02 on each side.
    EXPECT_EQ(sprite->worldSize(), Vec2(0.02f, 0.02f));
    // An equal request gives back the same sprite. The next line changes only the second value,
    // from {0.5, 0} to {0.5, 0.5}, and must get another one, so the path alone does not decide
    // what is shared.
    EXPECT_EQ(assets.sprite({"art/hen.svg", {0.5f, 0}, 50.0f, {}}), sprite);
    EXPECT_NE(assets.sprite({"art/hen.svg", {0.5f, 0.5f}, 50.0f, {}}), sprite);
}

TEST_F(ContentPathTest, ASpriteWhosePictureCannotBeReadFails) {
    folder.write("art/blank.svg", "<svg></svg>");
    // Three causes end in the same exception type: a picture that states no size, a scale of zero
    // that the size would be divided by, and a path that locate refuses.
    EXPECT_THROW(assets.sprite({"art/blank.svg", {0.5f, 0.5f}, 100.0f, {}}), ContentError);
    EXPECT_THROW(assets.sprite({"art/hen.svg", {0.5f, 0.5f}, 0.0f, {}}), ContentError);
    EXPECT_THROW(assets.sprite({"../hen.svg", {0.5f, 0.5f}, 100.0f, {}}), ContentError);
}

} // namespace
