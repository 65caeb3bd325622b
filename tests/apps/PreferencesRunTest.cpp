// The preferences in a run: read from the data folder before the first scene, listed in the dump.

#include "FarmplayRun.h"
#include "SceneDump.h"
#include "TestWorld.h"

#include "platform/content/Json.h"
#include "platform/content/Preferences.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using namespace apps_testing;
namespace fs = std::filesystem;

// The data folder is "data" inside the given folder, so a test puts its preferences.json there
// before calling this. ASSERT_EQ cannot be used in a function that returns a value; a bad status
// is recorded here and the dump is parsed all the same.
Json runWithDataFolder(const TemporaryFolder& folder) {
    const fs::path dump = folder.path() / "dump.json";
    const RunResult run = runFarmplay(
        folder, {"--headless", "--scene", (fixtures / "nested-scene.json").string(), "--seconds", "0.1",
                 "--dump", dump.string(), "--data-dir", (folder.path() / "data").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    return Json::parse(contentsOf(dump));
}

TEST(PreferencesRunTest, TheDumpListsThePreferencesOfTheDataFolderSortedByKey) {
    TemporaryFolder folder;
    // The keys are out of order on purpose for the check below. The expected order is by byte,
    // capitals before small letters: "Sheep Lock" comes before "name".
    const std::string saved = R"({"Sheep Lock": {"type": "int", "value": 1},
        "IsWeRated": {"type": "int", "value": 0},
        "name": {"type": "string", "value": "Sam \"the\" cow"},
        "volume": {"type": "float", "value": 0.5}})";
    const fs::path file = folder.write("data/preferences.json", saved);
    const Json dump = runWithDataFolder(folder);
    EXPECT_EQ(dump.at("preferences"), Json::parse(saved));
    std::vector<std::string> keys;
    for (const auto& [key, value] : dump.at("preferences").items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"IsWeRated", "Sheep Lock", "name", "volume"}));
    EXPECT_EQ(dump.at("log"), Json::array());
    EXPECT_EQ(contentsOf(file), saved) << "reading leaves the file as it was";
    // Dumps asked for with --dump-at are listed under "at"; this run asks for none, so the list is
    // there but empty.
    EXPECT_EQ(dump.at("at"), Json::array());
}

// The file breaks off after the colon, so it cannot be parsed. The run must still end with status
// 0, and the unreadable bytes must survive unchanged under the name with ".damaged" added.
TEST(PreferencesRunTest, ADamagedFileIsKeptAsideAndTheRunStartsWithNone) {
    TemporaryFolder folder;
    folder.write("data/preferences.json", "{\"IsWeRated\": ");
    const Json dump = runWithDataFolder(folder);
    EXPECT_EQ(dump.at("preferences"), Json::object());
    // The size is asserted first because the lines below index the first entry.
    ASSERT_EQ(dump.at("log").size(), 1u) << dump.at("log").dump(1);
    EXPECT_EQ(dump.at("log")[0].at("level"), "warning");
    EXPECT_NE(dump.at("log")[0].at("text").get<std::string>().find("kept aside"), std::string::npos);
    EXPECT_EQ(contentsOf(folder.path() / "data" / "preferences.json.damaged"), "{\"IsWeRated\": ");
}

// No program is started here: the world lives in the test's own process and is dumped directly,
// once before and once after the values are set.
TEST(PreferencesRunTest, WhatTheGameSetsShowsInTheDumpAndATestWorldKeepsItInMemory) {
    TestWorld world;
    EXPECT_EQ(farmplay::dumpScene(world.engine()).at("preferences"), Json::object());
    world.engine().preferences().setInt("Barn", 1);
    world.engine().preferences().setString("IsWeRated", "yes");
    EXPECT_EQ(farmplay::dumpScene(world.engine()).at("preferences"), Json::parse(R"({
        "Barn": {"type": "int", "value": 1}, "IsWeRated": {"type": "string", "value": "yes"}})"));
    // Both values are in the dump by now, so a missing file means that setting them did not write
    // to the data folder.
    EXPECT_FALSE(fs::exists(world.engine().dataFolder() / Preferences::fileName));
}

} // namespace
