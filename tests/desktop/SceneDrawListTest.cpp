// The draw lists of real scenes, command by command, as fixtures/scene-draw-lists.txt holds them:
// their order, pictures, picture scales, texts and boxes, and every vertex to the bit (by a hash),
// at their first frame, a second on and through a drag across the screen. A faster way to build
// the list has to give the very same one. After a change meant to alter the pictures, run the test
// with FARM_WRITE_DRAW_LISTS=1 to write the file anew, and look at what changed.

#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace platform;
using testing_support::TestWorld;

const std::filesystem::path drawListsFile =
    std::filesystem::path(__FILE__).parent_path() / "fixtures" / "scene-draw-lists.txt";

std::uint64_t bitsHash(const void* bytes, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<const unsigned char*>(bytes)[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string numbers(std::initializer_list<float> values) {
    std::string text;
    char buffer[32];
    for (float value : values) {
        std::snprintf(buffer, sizeof buffer, "%s%.2f", text.empty() ? "" : " ", double(value));
        text += buffer;
    }
    return text;
}

// One line a command: what it draws, where (the box of its vertices, for a reader) and the bits.
std::string commandLines(const DrawList& list) {
    std::ostringstream out;
    for (const DrawCommand& command : list.commands) {
        if (command.kind == DrawKind::Text) {
            out << "text \"" << command.text << "\" " << numbers({command.fontPixels}) << " in "
                << numbers({command.rect.min.x, command.rect.min.y, command.rect.max.x, command.rect.max.y})
                << " align " << int(command.alignment) << " colour "
                << numbers({command.color.r, command.color.g, command.color.b, command.color.a}) << "\n";
            continue;
        }
        const std::string picture = !command.sprite             ? "flat"
                                    : command.sprite->file.empty() ? "pixels"
                                                                   : command.sprite->file.filename().string();
        Vec2 low(0.0f), high(0.0f);
        for (std::uint32_t v = 0; v < command.vertexCount; ++v) {
            const Vec2 at = list.vertices[command.firstVertex + v].position;
            low = v == 0 ? at : glm::min(low, at);
            high = v == 0 ? at : glm::max(high, at);
        }
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(bitsHash(&list.vertices[command.firstVertex],
                                                               command.vertexCount * sizeof(DrawVertex))));
        out << picture << " x" << numbers({command.pictureScale}) << " " << command.vertexCount << " vertices in "
            << numbers({low.x, low.y, high.x, high.y}) << " #" << hash << "\n";
    }
    return out.str();
}

// A scene played for a while: its lists at the first frame, a second later, through a finger's drag
// from the right of the screen to its left and after the finger has let go.
std::string playedDrawLists(const std::string& scene, int width, int height) {
    TestWorld world;
    world.engine().screen() = {width, height};
    world.engine().openScene(scene);
    std::string text;
    DrawList list;
    auto take = [&](const std::string& moment) {
        buildDrawList(world.engine(), list);
        text += "== " + scene + " " + std::to_string(width) + "x" + std::to_string(height) + ", " + moment + "\n";
        text += commandLines(list);
    };
    world.step();
    take("first frame");
    world.run(1.0f);
    take("a second on");
    const Vec2 from(0.8f * float(width), 0.4f * float(height)), to(0.3f * float(width), 0.45f * float(height));
    world.input().touchDown(0, from);
    world.step();
    for (int move = 1; move <= 4; ++move) {
        world.input().touchMove(0, from + (to - from) * (float(move) / 4.0f));
        world.step();
        take("drag step " + std::to_string(move));
    }
    world.input().touchUp(0, to);
    world.run(1.0f);
    take("a second after the drag");
    return text;
}

std::string allDrawLists() {
    return playedDrawLists("1.MainScene", 1280, 720) + playedDrawLists("4.FarmHouseScene", 1920, 1080) +
           playedDrawLists("3.CropFieldScene", 1280, 960);
}

TEST(SceneDrawList, RealScenesDrawTheListsOnFile) {
    const std::string lists = allDrawLists();
    if (std::getenv("FARM_WRITE_DRAW_LISTS")) {
        std::ofstream(drawListsFile, std::ios::binary) << lists;
        GTEST_SKIP() << "wrote " << drawListsFile;
    }
    const std::string expected = testing_support::bytesOf(drawListsFile);
    ASSERT_FALSE(expected.empty()) << drawListsFile;
    // Line by line, so a failure names the first command that differs.
    std::istringstream actualLines(lists), expectedLines(expected);
    std::string actual, wanted, heading;
    for (int line = 1; std::getline(expectedLines, wanted); ++line) {
        if (wanted.starts_with("=="))
            heading = wanted;
        ASSERT_TRUE(std::getline(actualLines, actual)) << "the lists end before line " << line;
        ASSERT_EQ(actual, wanted) << "line " << line << " under " << heading;
    }
    EXPECT_FALSE(std::getline(actualLines, actual)) << "more than the file holds: " << actual;
}

} // namespace
