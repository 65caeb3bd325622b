// Every scene of the game in one headless run of about three minutes, as a child plays it: the title,
// the selection, each of the six playedPlaces through the loading screen (the two locked ones opened by a
// video watched to the end), each place played with its own child's script from NormalPlayTest and
// left by its home button, then every place visited again. Nothing may log a warning or an error,
// every place's save must be written, and the second visit must find each item, animal and
// character where the first one left it: under the same parent, at the same place there.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

// Screen pixels of 1920 x 1080, from the bottom left: the selection's cards and the buttons.
struct Pixel {
    double x, y;
};
constexpr Pixel titlePlay{960, 370}, homeButton{73, 1007}, watchVideo{790, 390}, closeVideo{1597, 832};

struct Place {
    const char* scene;
    const char* script; // the child's script of NormalPlayTest, from the scene's first frame
    Pixel card;
    bool locked; // opened by a video watched to the end
};

const Place playedPlaces[] = {
    {"3.CropFieldScene", "child-crop-field.json", {520, 730}, false},
    {"4.FarmHouseScene", "child-farm-house.json", {960, 730}, false},
    {"6.HorseStableScene", "child-horse-stable.json", {1400, 730}, false},
    {"5.CowBarnScene", "child-cow-barn.json", {520, 350}, true},
    {"7.HenShedIndoor", "child-hen-shed.json", {960, 350}, true},
    {"8.HenShedOutdoorScene", "child-hen-shed-outdoor.json", {1400, 350}, false},
};

// A card tapped on the selection brings its place 2.7 s later, through the loading screen; the
// home button brings the selection back 2.2 s later. These margins lie past both.
constexpr double arrival = 3.0, backOnSelection = 2.6, videoLength = 11.5;

struct Visit {
    const Place* place;
    double arrives;      // the place's first frame, near enough: its script starts here
    double settled;      // a dump after the child's last touch, before the home button
    double secondLook;   // a dump on the second visit, after the restore
};

void tapAt(Json& script, double t, Pixel at) {
    script.push_back({{"t", t}, {"type", "down"}, {"x", at.x}, {"y", at.y}, {"finger", 0}});
    script.push_back({{"t", t + 0.1}, {"type", "up"}, {"x", at.x}, {"y", at.y}});
}

// The child's events, `from` seconds later than the script has them; returns its last time.
double spliceChild(Json& script, const std::string& file, double from) {
    const Json child = platform::readJsonFile(fixtures / file, file);
    double last = 0.0;
    for (Json event : child) {
        if (!event.contains("t"))
            continue;
        last = std::max(last, event.at("t").get<double>());
        event["t"] = event.at("t").get<double>() + from;
        script.push_back(event);
    }
    return last;
}

std::string nameOf(const Json& object) {
    const std::string path = object.at("path");
    return path.substr(path.rfind('/') + 1);
}

// The objects a child moves and the saver keeps: the scene file's items, animals and characters
// (those named in `fromTheFile`; plants grown while the scene runs are not kept), with those on the
// character bar (under the camera) left out.
std::vector<const Json*> keptByTheSaver(const Json& scene, const std::set<std::string>& fromTheFile) {
    std::vector<const Json*> kept;
    for (const Json& object : scene.at("objects")) {
        if (object.at("path").get<std::string>().starts_with("Main Camera") || !fromTheFile.contains(nameOf(object)))
            continue;
        for (const Json& component : object.at("components"))
            if (component.at("type") == "Interactable" || component.at("type") == "CharacterManager") {
                kept.push_back(&object);
                break;
            }
    }
    return kept;
}

class AllScenesPlaythroughTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Json script = Json::array();
        std::vector<double> dumpTimes;
        double t = 1.5;
        tapAt(script, t, titlePlay);
        t = 5.0;
        for (const Place& place : playedPlaces) {
            if (place.locked) {
                tapAt(script, t, place.card);
                tapAt(script, t + 1.0, watchVideo);
                tapAt(script, t + 1.0 + videoLength, closeVideo);
                t += 2.5 + videoLength;
            }
            tapAt(script, t, place.card);
            Visit visit{&place, t + arrival, 0.0, 0.0};
            const double length = spliceChild(script, place.script, visit.arrives);
            visit.settled = visit.arrives + length + 1.2;
            tapAt(script, visit.settled + 0.3, homeButton);
            visits->push_back(visit);
            dumpTimes.insert(dumpTimes.end(), {visit.arrives + 0.5, visit.settled});
            t = visit.settled + 0.3 + backOnSelection;
        }
        for (Visit& visit : *visits) {
            tapAt(script, t, visit.place->card);
            visit.secondLook = t + arrival + 1.5;
            dumpTimes.push_back(visit.secondLook);
            tapAt(script, visit.secondLook + 0.3, homeButton);
            t = visit.secondLook + 0.3 + backOnSelection;
        }
        seconds = t + 1.0;

        const auto dumpFile = folder->path() / "dump.json";
        std::vector<std::string> arguments = {"--headless",
                                              "--seconds",
                                              std::to_string(seconds),
                                              "--input",
                                              folder->write("playthrough.json", script.dump()).string(),
                                              "--dump",
                                              dumpFile.string(),
                                              "--data-dir",
                                              data().string()};
        for (double at : dumpTimes)
            arguments.insert(arguments.end(), {"--dump-at", std::to_string(at)});
        *run = runFarmplay(*folder, arguments, {{"FARMPLAY_OFFLINE", "1"}});
        *dump = run->status == 0 ? Json::parse(contentsOf(dumpFile)) : Json::object();
    }

    static std::filesystem::path data() { return folder->path() / "data"; }
    static const Json& at(double t) { return dumpAt(*dump, std::stod(std::to_string(t))); }

    static inline TemporaryFolder* folder = new TemporaryFolder;
    static inline RunResult* run = new RunResult;
    static inline Json* dump = new Json;
    static inline std::vector<Visit>* visits = new std::vector<Visit>;
    static inline double seconds = 0.0;
};

TEST_F(AllScenesPlaythroughTest, EveryPlaceIsReachedPlayedAndLeftWithNothingWarning) {
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->err, "");
    EXPECT_GE(seconds, 150.0) << "a real stretch of play";
    for (const Visit& visit : *visits) {
        EXPECT_EQ(at(visit.arrives + 0.5).value("activeScene", ""), visit.place->scene) << "arrived";
        EXPECT_EQ(at(visit.settled).value("activeScene", ""), visit.place->scene) << "played in";
        EXPECT_EQ(at(visit.secondLook).value("activeScene", ""), visit.place->scene) << "visited again";
    }
    EXPECT_EQ(dump->value("activeScene", ""), "2.SelectionScene");
    for (const Json& line : dump->at("log"))
        EXPECT_EQ(line.at("level"), "info") << "at " << line.at("t") << ": " << line.at("text");
}

TEST_F(AllScenesPlaythroughTest, EachPlaceIsSavedAndTheSecondVisitFindsEverythingWhereItWasLeft) {
    ASSERT_EQ(run->status, 0) << run->err;
    for (const Visit& visit : *visits) {
        const std::string scene = visit.place->scene;
        EXPECT_TRUE(std::filesystem::is_regular_file(data() / (scene + ".dat"))) << scene;
        const Json& left = at(visit.settled);
        const Json& found = at(visit.secondLook);
        std::set<std::string> fromTheFile;
        for (const Json& object : at(visit.arrives + 0.5).at("objects"))
            fromTheFile.insert(nameOf(object));
        const std::vector<const Json*> kept = keptByTheSaver(left, fromTheFile);
        EXPECT_FALSE(kept.empty()) << scene;
        for (const Json* object : kept) {
            const std::string path = object->at("path");
            const Json* again = findObject(found, path);
            ASSERT_NE(again, nullptr) << scene << ": " << path << " is gone on the second visit";
            // Where it hangs and its place there: something in a hand sways with the arm's idle clip.
            for (int axis = 0; axis < 2; ++axis)
                EXPECT_NEAR(again->at("localPosition")[axis].get<double>(),
                            object->at("localPosition")[axis].get<double>(), 1e-3)
                    << scene << ": " << path << " axis " << axis;
        }
    }
}

} // namespace
