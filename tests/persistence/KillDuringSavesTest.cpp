// A process that saves a large world over and over, killed with SIGKILL at random moments: the
// save file always reads whole, as the world of the last save that finished or of the one
// after it. FARM_KILL_ROUNDS sets the number of kills (scripts/kill-during-saves runs 200+).

#include "SaverStage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace saver_stage;
namespace fs = std::filesystem;

constexpr int itemCount = 5000;

// Items k = 0 .. itemCount-1 of world `sign` stand at (sign * k / 1000, sign).
float xOf(int k, float sign) {
    return sign * static_cast<float>(k) / 1000.0f;
}

Json crowd() {
    Json objects = Json::array();
    Json listed = Json::array();
    for (int k = 0; k < itemCount; ++k) {
        objects.push_back({{"id", "i" + std::to_string(k)},
                           {"name", "Item"},
                           {"components", {{{"type", "Interactable"}}}}});
        listed.push_back("#i" + std::to_string(k) + ":Interactable");
    }
    objects.push_back(
        {{"name", "Saver"},
         {"components", {{{"type", "StateSaverAndLoader"}, {"arrayOfObjectStateToSave", listed}}}}});
    return objects;
}

float signOfSave(long save) {
    return save % 2 == 0 ? 1.0f : -1.0f;
}

// The child: enters the scene (restoring what the last child left), then saves the two worlds
// in turn, one byte on `done` after each save, until it is killed.
[[noreturn]] void saveForever(const fs::path& folder, int done) {
    SaverStage room(crowd(), folder);
    room.waitForRestore();
    for (long save = 0;; ++save) {
        const float sign = signOfSave(save);
        for (int k = 0; k < itemCount; ++k)
            farm::StateSaverAndLoader::instance->arrayOfObjectStateToSave[static_cast<std::size_t>(k)]
                ->transform()
                .setLocalPosition({xOf(k, sign), sign, 0.0f});
        room.saver().SaveTheState();
        if (::write(done, "s", 1) != 1)
            std::_Exit(3);
    }
}

// 0 when the record is none of the two worlds, else the sign of the one it is.
float worldOf(const farm::MyLevelData& data) {
    if (data.arrayOfPositionsX.size() != itemCount || data.arrayOfPositionsY.size() != itemCount)
        return 0.0f;
    const float sign = data.arrayOfPositionsY[0];
    for (int k = 0; k < itemCount; ++k)
        if (data.arrayOfPositionsY[k] != sign || data.arrayOfPositionsX[k] != xOf(k, sign))
            return 0.0f;
    return sign == 1.0f || sign == -1.0f ? sign : 0.0f;
}

TEST(KillDuringSaves, TheFileAlwaysReadsAsTheOldWorldOrTheNew) {
    const char* asked = std::getenv("FARM_KILL_ROUNDS");
    const int rounds = asked ? std::max(1, std::atoi(asked)) : 20;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 40000);
    TemporaryFolder folder;
    long saves = 0;
    int mid = 0;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            saveForever(folder.path(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        char first = 0;
        ASSERT_EQ(::read(pipeEnds[0], &first, 1), 1) << "the child ended before its first save";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        long finished = 1;
        for (char byte; ::read(pipeEnds[0], &byte, 1) == 1;)
            ++finished;
        ::close(pipeEnds[0]);
        saves += finished;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
            if (entry.path().filename().string().rfind("farmplay-test-" + std::to_string(child) + "-", 0) ==
                0)
                fs::remove_all(entry.path());

        const fs::path file = folder.path() / "scene.dat";
        float sign = 0.0f;
        try {
            sign = worldOf(farm::readLevelData(bytesOf(file)).data);
        } catch (const std::exception& error) {
            FAIL() << "the save file does not read: " << error.what();
        }
        // The worlds alternate: the last save reported, or the next, renamed in before its report.
        EXPECT_NE(sign, 0.0f) << "a world of neither save";
        mid += sign == -signOfSave(finished - 1);
    }
    // A kill before the rename leaves its temporary file behind; the save file is never harmed.
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        leftovers += entry.path().filename().string().rfind(".scene.dat.", 0) == 0;
    std::printf("%d kills, %ld saves finished, %d kills after a rename and before its report, %d temporary "
                "files left\n",
                rounds, saves, mid, leftovers);
}

} // namespace
