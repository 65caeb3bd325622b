// Two launches of the game on one data folder, as a child closes the app and opens it again. The
// first goes from the title through the selection and the loading screen into the crop field,
// plants a seed, walks Tom along and pans to the barn, then leaves by the door or by the back key;
// the second takes the same way in and finds Tom and the view where they were left.

#include "CaseName.h"
#include "FarmplayRun.h"
#include "ScriptedTouches.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

// Pixels of 1920 x 1080 from the bottom left, at the crop field's first view and after the pan.
void tapAt(Json& script, double t, double x, double y) {
    script.push_back(touchAtPixels(t, "down", x, y));
    script.push_back(touchAtPixels(t + 0.1, "up", x, y));
}

void dragAcross(Json& script, double t, double fromX, double fromY, double toX, double toY) {
    script.push_back(touchAtPixels(t, "down", fromX, fromY));
    constexpr int steps = 5;
    for (int i = 1; i <= steps; ++i)
        script.push_back(touchAtPixels(t + 0.1 * i, "move", fromX + (toX - fromX) * i / steps,
                                       fromY + (toY - fromY) * i / steps));
    script.push_back(touchAtPixels(t + 0.1 * (steps + 1), "up", toX, toY));
}

// The title's play button, then the crop field's picture; the field is up and clear by 9 s.
Json wayIntoTheCropField() {
    Json script = Json::array();
    tapAt(script, 1.5, 960, 370);
    tapAt(script, 5.0, 650, 755);
    return script;
}

constexpr double beforeLeaving = 12.5;
constexpr float tomsHome = -12.0f, tomLeft = -9.5f, viewAtTheBarn = -8.4f;

struct WayOut {
    const char* name;
    const char* nextScene;
    void (*leave)(Json& script);
};

const WayOut waysOut[] = {
    {"door", "4.FarmHouseScene",
     [](Json& script) {
         tapAt(script, 13.0, 190, 572);   // the barn door opens
         tapAt(script, 13.5, 1827, 1004); // its next button
     }},
    {"backKey", "2.SelectionScene",
     [](Json& script) {
         script.push_back({{"t", 13.0}, {"type", "key"}, {"key", "back"}});
     }},
};

class FlowAcrossLaunchesTest : public ::testing::TestWithParam<WayOut> {
protected:
    // Runs farmplay from its first scene on the shared data folder; the end dump.
    Json play(const std::string& name, const Json& script, double seconds,
              std::vector<std::string> more = {}) {
        const auto dumpFile = folder_.path() / (name + "-dump.json");
        std::vector<std::string> arguments = {"--headless",
                                              "--seconds",
                                              std::to_string(seconds),
                                              "--input",
                                              folder_.write(name + "-input.json", script.dump()).string(),
                                              "--dump",
                                              dumpFile.string(),
                                              "--data-dir",
                                              data().string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const RunResult run = runFarmplay(folder_, arguments, {{"FARMPLAY_OFFLINE", "1"}});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        if (run.status != 0)
            return Json::object();
        Json dump = Json::parse(contentsOf(dumpFile));
        for (const Json& line : dump.at("log"))
            EXPECT_EQ(line.at("level"), "info") << name << " at " << line.at("t") << ": " << line.at("text");
        return dump;
    }

    std::filesystem::path data() const { return folder_.path() / "data"; }

    TemporaryFolder folder_;
};

float xOf(const Json& dump, const std::string& path) {
    return objectAt(dump, path).at("position").at(0).get<float>();
}

TEST_P(FlowAcrossLaunchesTest, TheCropFieldLeftInOneLaunchIsAsItWasInTheNext) {
    const WayOut& way = GetParam();
    Json first = wayIntoTheCropField();
    dragAcross(first, 9.2, 300, 1000, 1200, 1000); // a pan to the barn at the field's left end
    dragAcross(first, 10.0, 997, 730, 1498, 289);  // the cabbage seed onto a plot
    dragAcross(first, 11.0, 600, 560, 850, 560);   // Tom, two and a half steps on
    way.leave(first);
    const Json left = play("first", first, 17.0, {"--dump-at", std::to_string(beforeLeaving)});
    ASSERT_TRUE(left.contains("at"));

    const Json& played = dumpAt(left, beforeLeaving);
    ASSERT_EQ(played.at("activeScene"), "3.CropFieldScene");
    EXPECT_TRUE(findObject(played, "Crop Field/Plot 4/CabbagePlant")) << "the seed grew on its plot";
    EXPECT_FLOAT_EQ(xOf(played, "Tom"), tomLeft);
    EXPECT_FLOAT_EQ(xOf(played, "Main Camera"), viewAtTheBarn);
    EXPECT_EQ(left.at("activeScene"), way.nextScene);
    ASSERT_TRUE(std::filesystem::is_regular_file(data() / "3.CropFieldScene.dat"));

    // In again with no pan: the view and Tom come from the file, restored a second in.
    const Json again = play("second", wayIntoTheCropField(), 11.0);
    ASSERT_EQ(again.value("activeScene", ""), "3.CropFieldScene");
    EXPECT_FLOAT_EQ(xOf(again, "Tom"), tomLeft) << "Tom starts at " << tomsHome << " in a fresh field";
    EXPECT_FLOAT_EQ(xOf(again, "Main Camera"), viewAtTheBarn);
    EXPECT_EQ(findObject(again, "Crop Field/Plot 4/CabbagePlant"), nullptr) << "plants grow anew, unsaved";
    EXPECT_TRUE(findObject(again, "Seed Shelf/Point 0/CabbageSeed")) << "the seed went home after planting";
}

INSTANTIATE_TEST_SUITE_P(Ways, FlowAcrossLaunchesTest, ::testing::ValuesIn(waysOut), RowName());

} // namespace
