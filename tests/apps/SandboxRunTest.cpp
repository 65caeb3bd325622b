// The headless runner on the sandbox scene: a scripted player drags the items along several
// drop paths, and the scene dump and the log on standard output show where everything ended.

#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;

// The sandbox camera shows 10.8 units on 1080 pixels with the world origin in the middle.
Json pixel(Vec2 world) {
    return {{"x", 960.0f + 100.0f * world.x}, {"y", 540.0f + 100.0f * world.y}};
}

struct Drag {
    const char* what;
    Vec2 from;
    Vec2 to;
};

// One drag a second from t = 0.2: press, five moves 0.05 s apart, lift.
Json inputScript(const std::vector<Drag>& drags) {
    Json events = Json::array();
    double t = 0.2;
    for (const Drag& drag : drags) {
        Json down = pixel(drag.from);
        down.update({{"t", t}, {"type", "down"}, {"finger", 0}});
        events.push_back(down);
        for (int step = 1; step <= 5; ++step) {
            Json move = pixel(drag.from + (drag.to - drag.from) * (float(step) / 5.0f));
            move.update({{"t", t + 0.05 * step}, {"type", "move"}});
            events.push_back(move);
        }
        Json up = pixel(drag.to);
        up.update({{"t", t + 0.35}, {"type", "up"}});
        events.push_back(up);
        t += 1.0;
    }
    return events;
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class SandboxRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run_ = new Run;
        // Items stand on their foot; each is held by its middle, so the foot is a little below the finger.
        const std::vector<Drag> drags = {
            {"milk bottle onto the shelf's free point", {-5.6f, -3.4f}, {-1.1f, 1.9f}},
            {"radio into the basket, which sends it home", {-3.4f, 1.4f}, {-0.8f, -3.0f}},
            {"egg onto the table", {-5.7f, 1.6f}, {1.2f, 0.435f}},
            {"apple into the juicer, which spins", {8.4f, -3.8f}, {5.6f, -0.2f}},
            {"carrot let go above the table", {-3.2f, -3.6f}, {2.6f, 2.8f}},
            {"radio, back home, let go above the floor", {-3.4f, 1.4f}, {-6.0f, -0.66f}},
        };
        const auto script = run_->folder.write("drags.json", inputScript(drags).dump());
        const auto dump = run_->folder.path() / "dump.json";
        const auto out = run_->folder.path() / "stdout.txt";
        const std::string command = std::string(FARMPLAY_BINARY) +
                                    " --headless --scene Sandbox --seconds 7 --input '" + script.string() +
                                    "' --dump '" + dump.string() + "' --data-dir '" +
                                    (run_->folder.path() / "data").string() + "' > '" + out.string() + "'";
        const int raw = std::system(command.c_str());
        run_->status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run_->out = contentsOf(out);
        std::ifstream dumpFile(dump);
        if (dumpFile)
            run_->dump = Json::parse(dumpFile, nullptr, false);
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(run_->status, 0) << run_->out;
        ASSERT_TRUE(run_->dump.is_object()) << "no readable dump";
    }

    // The dumped object at this path; null when there is none.
    static const Json* object(const std::string& path) {
        for (const Json& entry : run_->dump["objects"])
            if (entry["path"] == path)
                return &entry;
        return nullptr;
    }

    struct Run {
        TemporaryFolder folder;
        int status = -1;
        std::string out;
        Json dump;
    };
    static inline Run* run_ = nullptr;
};

struct Landing {
    const char* path;
    Json parent; // a path, or null for a top-level object
    Vec3 position;
    float scale;
    int order;
};

void PrintTo(const Landing& landing, std::ostream* out) {
    *out << landing.path;
}

class SandboxLandingTest : public SandboxRunTest, public ::testing::WithParamInterface<Landing> {};

TEST_P(SandboxLandingTest, EachItemEndsWhereItsDropPathLeadsIt) {
    const Landing& expected = GetParam();
    const Json* found = object(expected.path);
    ASSERT_NE(found, nullptr) << "no " << expected.path << " in the dump";
    const Json& item = *found;
    EXPECT_EQ(item["parent"], expected.parent);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(item["position"][axis].get<float>(), expected.position[axis], 1e-3f) << "axis " << axis;
        EXPECT_NEAR(item["localScale"][axis].get<float>(), expected.scale, 1e-3f) << "axis " << axis;
    }
    ASSERT_EQ(item["renderers"].size(), 1u);
    EXPECT_EQ(item["renderers"][0]["layer"], "Default");
    EXPECT_EQ(item["renderers"][0]["order"], expected.order);
}

// Heights order items as |540 - trunc(100 y)| under the 10.8-unit background, and scale them by
// 0.9 + 0.1 * clamp(y / -2.6) on the ground and the table.
INSTANTIATE_TEST_SUITE_P(
    Items, SandboxLandingTest,
    ::testing::Values(Landing{"Shelf/Point 2/Milk Bottle", "Shelf/Point 2", {-1.1f, 0.56f, 0.0f}, 1.0f, 11},
                      Landing{"Radio", nullptr, {-6.0f, -2.6f, 0.0f}, 1.0f, 800},
                      Landing{"Table/Egg", "Table", {1.2f, -0.605f, 0.0f}, 0.92327f, 600},
                      Landing{"Juicer/Point/Apple", "Juicer/Point", {5.6f, -1.21f, 0.0f}, 1.0f, 21},
                      Landing{"Table/Carrot", "Table", {2.6f, -0.7f, 0.0f}, 0.92692f, 610}),
    [](const auto& info) { return std::string(1, char('A' + info.index)); });

TEST_F(SandboxRunTest, TheShelfHasGivenUpTheItemsTakenFromIt) {
    for (const char* point : {"Shelf/Point 0", "Shelf/Point 1"})
        for (const Json& entry : run_->dump["objects"])
            EXPECT_NE(entry["parent"], point) << entry["path"];
    EXPECT_EQ(object("Basket/Point/Radio"), nullptr);
}

TEST_F(SandboxRunTest, TheCameraStayedPutWhileItemsWereCarried) {
    const Json* camera = object("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ((*camera)["position"], Json::array({0.0, 0.0, -10.0}));
}

TEST_F(SandboxRunTest, TheLogTellsOfEachAreaFound) {
    EXPECT_THAT(linesOf(run_->out),
                ElementsAre("Object is dragged inside an area", "Object is dragged inside an area",
                            "Object is dragged inside an area", "Object is dragged inside an area",
                            "We raycasted and get an area with points or nor.."));
}

} // namespace
