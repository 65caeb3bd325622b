// Our save files against Mono's binary formatter, the real peer of the format: what it writes
// we read to the same values and rewrite to the same bytes, and what we write it reads back.

#include "LevelDataDump.h"
#include "TestWorld.h"

#include "persistence/LevelDataFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <sys/wait.h>

namespace {

using farm::MyLevelData;
using persistence_testing::dump;
namespace fs = std::filesystem;

// Makes one shell word of any text. A single quote cannot stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that does not open gives an empty string, not an error, so a missing sample shows up only
// in what the caller does with the text.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The status stays -1 when the command could not be started or did not exit normally.
struct PeerRun {
    int status = -1;
    std::string out;
};

PeerRun runPeer(const std::string& arguments) {
    // The peer's standard error is joined to its output, so a failed run carries its message in
    // out. The arguments go to the shell as they are; callers quote what needs it.
    const std::string command =
        quoted(FARM_MONO) + " " + quoted(FARM_INTEROP_PEER) + " " + arguments + " 2>&1";
    PeerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // Reads to the end of the output before pclose waits for the command, which could otherwise
    // block on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Each name stands for two files of the peer: .dat with the save and .txt with the dump expected
// of it.
const char* const monoCases[] = {"empty", "ten", "special", "null-runs", "null-arrays", "long"};

// The peer writes its sample files once for all the tests here.
class LevelDataInteropTest : public ::testing::Test {
protected:
    // Without a peer folder_ stays null, and SetUp skips each test before file() can dereference
    // it. A failed run is only stored here, then reported by SetUp in each test.
    static void SetUpTestSuite() {
        if (std::string(FARM_INTEROP_PEER).empty())
            return;
        folder_ = std::make_unique<testing_support::TemporaryFolder>();
        written_ = runPeer("write " + quoted(folder_->path().string()));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    void SetUp() override {
        if (std::string(FARM_INTEROP_PEER).empty())
            GTEST_SKIP() << "mcs or mono not found: the Mono interop tests need mono-mcs and mono-runtime "
                            "(scripts/install-deps installs them)";
        ASSERT_EQ(written_.status, 0) << written_.out;
    }

    static fs::path file(const std::string& name) { return folder_->path() / name; }

    static std::unique_ptr<testing_support::TemporaryFolder> folder_;
    static PeerRun written_;
};

std::unique_ptr<testing_support::TemporaryFolder> LevelDataInteropTest::folder_;
PeerRun LevelDataInteropTest::written_;

TEST_F(LevelDataInteropTest, MonoFilesReadToTheValuesMonoWrote) {
    for (const std::string name : monoCases) {
        SCOPED_TRACE(name);
        const farm::LevelDataRead read = farm::readLevelData(contentsOf(file(name + ".dat")));
        // Compared as text because floats are dumped as bits: a NaN would be unequal to itself if
        // the values were compared directly.
        EXPECT_EQ(dump(read), contentsOf(file(name + ".txt")));
    }
}

TEST_F(LevelDataInteropTest, NullArraysOfAMonoFileAreListedAndReadAsEmpty) {
    const farm::LevelDataRead read = farm::readLevelData(contentsOf(file("null-arrays.dat")));
    // The names are expected in the record's own member order, the one dump uses.
    EXPECT_EQ(read.absentMembers,
              (std::vector<std::string>{"arrayOfPositionsY", "arrayOfSortingLayerName",
                                        "arrayOfSwitcherObjectsUsed", "arrayOfStructure"}));
    EXPECT_TRUE(read.data.arrayOfPositionsY.empty());
    // The members around the null arrays must keep their values, so a null may not shift what is
    // read after it.
    EXPECT_EQ(read.data.arrayOfPositionsX.size(), 2u);
    EXPECT_EQ(read.data.CameraX, -3.5f);
}

TEST_F(LevelDataInteropTest, WhatMonoWroteWeWriteAgainByteForByte) {
    for (const std::string name : monoCases) {
        if (name == "null-arrays")
            continue; // our records always hold every array
        SCOPED_TRACE(name);
        const std::string mono = contentsOf(file(name + ".dat"));
        const std::string ours = farm::writeLevelData(farm::readLevelData(mono).data);
        // The sizes must agree first, as the mismatch below walks the second string for the whole
        // length of the first.
        ASSERT_EQ(ours.size(), mono.size());
        // Comparing to a bool keeps two binary strings out of the failure message, which gives the
        // offset of the first difference instead.
        EXPECT_TRUE(ours == mono) << "first difference at byte "
                                  << std::mismatch(ours.begin(), ours.end(), mono.begin()).first -
                                         ours.begin();
    }
}

MyLevelData specialValues() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The five sizes all differ, so a count used for the wrong array would show: seven items, four
    // hierarchy entries, then three, two and one.
    MyLevelData data(7, 4, 3, 2, 1);
    data.arrayOfPositionsX = {std::nanf(""), -inf, inf, -0.0f, std::numeric_limits<float>::denorm_min(),
                              -1e-30f,       3.5f};
    data.arrayOfPositionsY = {-2.5f,
                              -1.0f,
                              0.0f,
                              1.0f,
                              2.5f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::lowest()};
    data.arrayOfPositionsZ = {0.3f, -0.3f, 0, 0, 0, 0, -inf};
    data.arrayOfLocalScaleX = {0.8f, -0.8f, 1, 1, 1, 1, std::nanf("")};
    data.arrayOfBaseSortingOrder = {
        12, -12, 0, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
        1,  -1};
    // Null, empty, repeated and non-ASCII names share one array; the dump tells null from empty
    // and compares the rest by their UTF-8 bytes.
    data.arrayOfSortingLayerName = {std::nullopt,  "Drag_Layer", "",          "Drag_Layer",
                                    "Ünïcödé ✓ 🐄", std::nullopt, "Drag_Layer"};
    data.arrayOfIsAllowToDrag = {true, false, true, true, false, false, true};
    data.arrayOfActiveStatus = {false, true, false, true, true, true, false};
    data.arrayOfGeneratorObjectUsed = {0, -1, 99};
    data.arrayOfSwitcherObjectsUsed = {false, true};
    data.arrayOfStateChangerObjectsUsed = {3};
    data.arrayOfStructure = {{0, -1}, {1, 0}, {1, 0}, {3, 1}};
    data.CameraX = -inf;
    return data;
}

MyLevelData nullRuns() {
    MyLevelData data(1000, 0, 0, 0, 0);
    // The names left unset are null, in runs of 2, 2, 255, 0 and 736. The run from 6 to 260 is the
    // longest whose count fits the format's one-byte null record; the one from 263 to 998 needs
    // the record with a 32-bit count.
    for (int i : {2, 5, 261, 262, 999})
        data.arrayOfSortingLayerName[i] = "Character_Layer";
    return data;
}

MyLevelData manyItems(int items) {
    MyLevelData data(items, items, 3, 0, 5);
    for (int i = 0; i < items; ++i) {
        data.arrayOfPositionsX[i] = static_cast<float>(i) / 7.0f;
        data.arrayOfPositionsY[i] = -static_cast<float>(i) * 1.5f;
        data.arrayOfLocalScaleX[i] = 1.0f - static_cast<float>(i % 10) / 20.0f;
        // Runs through both signs: 100000 items give -50000 to 49999.
        data.arrayOfBaseSortingOrder[i] = i - items / 2;
        // Few distinct names recur many times: items 6 and 106 are both "Item 6", while 56, a
        // multiple of 4, is "Default".
        data.arrayOfSortingLayerName[i] = i % 4 == 0   ? "Default"
                                          : i % 4 == 1 ? "Drag_Layer"
                                                       : "Item " + std::to_string(i % 50);
        data.arrayOfIsAllowToDrag[i] = i % 3 != 0;
        data.arrayOfActiveStatus[i] = i % 7 != 0;
        // Makes chains of nine: item 9 has parent -1, item 10 has 9, and so on to 17, which has
        // 16.
        data.arrayOfStructure[i] = {i, i % 9 == 0 ? -1 : i - 1};
    }
    data.CameraX = 1234.5f;
    return data;
}

TEST_F(LevelDataInteropTest, MonoReadsWhatWeWriteToTheSameValues) {
    // The prefix keeps these files from replacing the peer's own samples in the shared folder.
    const std::pair<std::string, MyLevelData> cases[] = {
        {"ours-empty", MyLevelData(0, 0, 0, 0, 0)},
        {"ours-special", specialValues()},
        {"ours-null-runs", nullRuns()},
        {"ours-long", manyItems(100000)},
    };
    std::string names;
    for (const auto& [name, data] : cases) {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, well before the peer opens it.
        std::ofstream(file(name + ".dat"), std::ios::binary) << farm::writeLevelData(data);
        std::ofstream(file(name + ".txt"), std::ios::binary) << dump(data);
        names += " " + name;
    }
    // One run reads all the files. Each name brings its own leading space and needs no quoting,
    // and the expected lines follow the order of the cases.
    const PeerRun read = runPeer("read " + quoted(folder_->path().string()) + names);
    // Not an ASSERT, so that a failing run still gets to the next check, which prints what the
    // peer said.
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, "ours-empty: same\nours-special: same\nours-null-runs: same\nours-long: same\n");
}

} // namespace
