#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace testing_support;

TEST(RunnerTest, ExampleSceneRuns) {
    TemporaryFolder folder;
    const std::string command = std::string(FARMPLAY_BINARY) + " --headless --scene Example --seconds 0.5 --dump " +
                                (folder.path() / "dump.json").string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::ifstream(folder.path() / "dump.json").good());
}

} // namespace
