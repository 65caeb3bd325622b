// Two runs of the headless runner on one data folder: the first moves the room's things about,
// taps the lamp, the window and the egg basket, pans, and saves (--save-at); the second, a new
// process, shows exactly that arrangement a second after it starts, with the replayed taps' sounds.

#include "FarmplayRun.h"
#include "SaverStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace saver_stage;
using namespace apps_testing;
using ::testing::ElementsAre;

// The stage's camera shows 100 pixels a world unit with the world origin in the middle.
Json at(double t, const char* type, Vec2 world) {
    // No finger is named here, and y grows upward: world (-3, 1) becomes pixel (660, 640).
    return {{"t", t}, {"type", type}, {"x", 960.0f + 100.0f * world.x}, {"y", 540.0f + 100.0f * world.y}};
}

// Press and lift share one point and lie 0.1 s apart, so nothing moves between them. Both helpers
// append to the end, which means the caller must add its gestures in time order.
void tapAt(Json& events, double t, Vec2 world) {
    events.push_back(at(t, "down", world));
    events.push_back(at(t + 0.1, "up", world));
}

void dragAlong(Json& events, double t, Vec2 from, Vec2 to) {
    events.push_back(at(t, "down", from));
    for (int step = 1; step <= 5; ++step)
        events.push_back(at(t + 0.05 * step, "move", from + (to - from) * (float(step) / 5.0f)));
    events.push_back(at(t + 0.35, "up", to));
}

// What the save keeps of an object, as the dump shows it.
Json kept(const Json& object) {
    // Positions are taken relative to the parent and rounded to whole thousandths, so two dumps
    // can be compared with == despite tiny float differences: 1.23449 and 1.23451 give 1234 and
    // 1235, but 1.2341 and 1.2342 both give 1234. Only x, y and the x scale are kept; z is not
    // compared.
    Json local = object.at("localPosition");
    Json kept = {{"parent", object.at("parent")},
                 {"active", object.at("active")},
                 {"x", std::round(local[0].get<double>() * 1000.0)},
                 {"y", std::round(local[1].get<double>() * 1000.0)},
                 {"scale", std::round(object.at("localScale")[0].get<double>() * 1000.0)},
                 {"renderers", object.at("renderers")}};
    // A field is added only when the object has that component, under a key such as
    // "SwitcherObject.touchCount". A component present in one dump and absent from the other
    // therefore makes the two results unequal as well.
    for (const auto& [type, field] :
         {std::pair{"Interactable", "isAllowToDrag"}, std::pair{"SwitcherObject", "touchCount"},
          std::pair{"StateChangerObject", "touchCount"}, std::pair{"ObjectGenerator", "currentIndexToActive"},
          std::pair{"SpriteRenderer", "sprite"}})
        if (const Json* fields = findFields(object, type))
            kept[std::string(type) + "." + field] = fields->at(field);
    return kept;
}

// Nothing is handed from the first run to the second but the data folder; the scene file is the
// same for both. The end dump of each run is compared object by object.
TEST(SaveRunTest, ASecondRunRestoresWhatTheFirstSaved) {
    TemporaryFolder folder;
    Json objects = roomObjects({{"arrayOfAllObjects",
                                 {"#cup", "#hat", "#stool", "#room", "#spoon", "#shelf-0", "#shelf-1",
                                  "#shelf", "#egg-0", "#egg-1", "#nest"}}});
    // The box is 6 by 1 around (-1, -1.5), which puts the end of the first drag, (-2, -1.5),
    // inside it.
    objects.push_back({{"name", "Floor"},
                       {"tag", "Ground"},
                       {"transform", {{"position", {-1, -1.5}}}},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {6, 1}}, {"isTrigger", true}}}}});
    const std::string scene = folder.write("saved-room.json", sceneText(objects)).string();

    // The gestures run one after another without overlap: a drag from 0.2 to 0.55, taps at 1.0,
    // 1.4, 1.8 and 2.2, and the pan from 3.0 to 3.35. The same point is tapped twice, with 0.3 s
    // between the first lift and the second press.
    Json events = Json::array();
    dragAlong(events, 0.2, {-3.0f, 1.0f}, {-2.0f, -1.5f});
    tapAt(events, 1.0, {-6.0f, -3.0f});
    tapAt(events, 1.4, {-6.0f, 0.0f});
    tapAt(events, 1.8, {-6.0f, 0.0f});
    tapAt(events, 2.2, {6.0f, -3.0f});
    dragAlong(events, 3.0, {2.0f, 4.0f}, {-1.0f, 4.0f});
    const std::string input = folder.write("first.json", events.dump()).string();
    const std::string data = (folder.path() / "data").string();
    const std::string firstDump = (folder.path() / "first-dump.json").string();
    const std::string secondDump = (folder.path() / "second-dump.json").string();

    // The dump is taken at 5 s but the save at 4.5 s. The last scripted touch is over at 3.35 s,
    // so the end dump can stand for what was saved.
    const RunResult first =
        runFarmplay(folder, {"--headless", "--scene", scene, "--seconds", "5", "--input", input, "--save-at",
                             "4.5", "--dump", firstDump, "--data-dir", data});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_THAT(first.out, ::testing::HasSubstr("State is Saving,..."));
    // The save file takes its name from the scene file, saved-room.json giving saved-room.dat.
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "data" / "saved-room.dat"));

    // There is no input this time, so a change between the two dumps comes from the restore alone.
    // The dump at 0.9 s falls before it and the end dump at 1.5 s after it.
    const RunResult second =
        runFarmplay(folder, {"--headless", "--scene", scene, "--seconds", "1.5", "--dump", secondDump,
                             "--dump-at", "0.9", "--data-dir", data});
    ASSERT_EQ(second.status, 0) << second.err;
    const Json saved = readJsonFile(firstDump, firstDump);
    const Json restored = readJsonFile(secondDump, secondDump);
    const Json& beforeRestore = restored.at("at").at(0);

    // These are the paths after the play, parents included, so an item restored under a different
    // parent is not found.
    const char* const paths[] = {"Cup",        "Hat",        "Room/Stool", "Shelf/Point 0/Spoon",
                                 "Nest/Egg 0", "Nest/Egg 1", "Glow",       "Lamp",
                                 "Window",     "Basket"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const Json* then = findObject(saved, path);
        const Json* now = findObject(restored, path);
        // Both pointers are dereferenced next, so a missing object has to end the test here.
        ASSERT_TRUE(then && now);
        EXPECT_EQ(kept(*now), kept(*then));
    }
    // Without this check the comparison above would also pass if the scene simply started in the
    // saved arrangement.
    for (const char* moved : {"Cup", "Lamp", "Window", "Basket", "Nest/Egg 0"})
        EXPECT_NE(kept(*findObject(beforeRestore, moved)), kept(*findObject(saved, moved)))
            << moved << ": the authored arrangement until the second is over";
    EXPECT_EQ(findFields(*findObject(beforeRestore, "Lamp"), "SwitcherObject")->at("touchCount"), true);

    // The camera is compared by its own position, not through kept(). It must first have moved by
    // more than half a unit, or a camera that never panned would pass the second check too.
    const double savedCameraX = findObject(saved, "Main Camera")->at("position")[0].get<double>();
    EXPECT_GT(std::abs(savedCameraX), 0.5) << "the first run panned";
    EXPECT_NEAR(findObject(restored, "Main Camera")->at("position")[0].get<double>(), savedCameraX, 1e-4);

    // The second run has no touches, so the sounds from 0.9 s on belong to the replay. Their order
    // and their number both count.
    std::vector<std::string> replayed;
    for (const Json& sound : restored.at("sounds"))
        if (sound.at("t").get<double>() >= 0.9)
            replayed.push_back(sound.at("clip").get<std::string>() + " on " +
                               sound.at("source").get<std::string>());
    EXPECT_THAT(replayed, ElementsAre("sounds/tap.wav on Lamp", "sounds/chime.wav on Sound Manager",
                                      "sounds/chime.wav on Sound Manager"));
}

// The farm house played by the `input` script for `seconds` and saved at `saveAt`, then entered
// again for 1.5 s by a new process on the same data folder: the end dumps of the two runs.
void leaveTheFarmHouseAndReturn(const TemporaryFolder& folder, const std::string& input, const char* seconds,
                                const char* saveAt, Json& saved, Json& restored) {
    const std::string data = (folder.path() / "data").string();
    const std::string firstDump = (folder.path() / "first-dump.json").string();
    const std::string secondDump = (folder.path() / "second-dump.json").string();
    const RunResult first =
        runFarmplay(folder, {"--headless", "--scene", "4.FarmHouseScene", "--seconds", seconds, "--input",
                             input, "--save-at", saveAt, "--dump", firstDump, "--data-dir", data});
    ASSERT_EQ(first.status, 0) << first.err;
    const RunResult second = runFarmplay(folder, {"--headless", "--scene", "4.FarmHouseScene", "--seconds",
                                                  "1.5", "--dump", secondDump, "--data-dir", data});
    ASSERT_EQ(second.status, 0) << second.err;
    saved = readJsonFile(firstDump, firstDump);
    restored = readJsonFile(secondDump, secondDump);
}

// The farm house after a child's play (the cupboard opened, a cup on the table, an egg from the
// basket in Rosa's hand, Rosa on a chair, a mug and a teddy in hands, the lamp lit, the curtains
// drawn, the clock tapped), saved, and entered again by a new process.
TEST(SaveRunTest, TheFarmHouseComesBackAsTheChildLeftIt) {
    TemporaryFolder folder;
    const auto fixture = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "child-farm-house.json";
    Json saved;
    Json restored;
    ASSERT_NO_FATAL_FAILURE(
        leaveTheFarmHouseAndReturn(folder, fixture.string(), "19.5", "19.2", saved, restored));

    int items = 0;
    for (const Json& object : saved.at("objects")) {
        bool listed = false;
        for (const char* type :
             {"Interactable", "CharacterManager", "ClothAttacherObjects", "AttacherObjects", "SwitcherObject",
              "StateChangerObject", "ObjectGenerator"})
            listed = listed || findFields(object, type);
        if (!listed)
            continue;
        ++items;
        const std::string path = object.at("path");
        SCOPED_TRACE(path);
        const Json* now = findObject(restored, path);
        ASSERT_TRUE(now) << "not where it was saved";
        Json then = kept(object);
        Json restoredNow = kept(*now);
        // Outfits are not part of a save: a garment comes back in its authored fold.
        if (findFields(object, "ClothAttacherObjects")) {
            then.erase("SpriteRenderer.sprite");
            restoredNow.erase("SpriteRenderer.sprite");
        }
        EXPECT_EQ(restoredNow, then);
    }
    EXPECT_GT(items, 20);
    for (const char* moved : {"Left Chair/Seat/Rosa", "Table/Point 1/Green Cup", "Wall Lamp/Glow"})
        EXPECT_TRUE(findObject(restored, moved)) << moved;
    EXPECT_EQ(findObject(restored, "Wall Lamp/Glow")->at("active"), true);
    EXPECT_NEAR(findObject(restored, "Main Camera")->at("position")[0].get<double>(),
                findObject(saved, "Main Camera")->at("position")[0].get<double>(), 1e-4);
}

// The farm house left with the lamp lit and the curtains drawn: on the return the saver replays
// their taps, which have no finger to lift. The child's first swipe, on the bare floor, must pan.
TEST(SaveRunTest, TheFirstSwipeAfterAReturnWithReplayedTapsPans) {
    TemporaryFolder folder;
    Json taps = Json::array();
    tapAt(taps, 1.2, {-3.6f, 3.0f});
    tapAt(taps, 1.5, {0.0f, 2.75f});
    Json swipe = Json::array();
    dragAlong(swipe, 2.0, {4.4f, -4.6f}, {-1.6f, -4.6f});
    const std::string data = (folder.path() / "data").string();
    const std::string dump = (folder.path() / "dump.json").string();
    const RunResult first = runFarmplay(
        folder, {"--headless", "--scene", "4.FarmHouseScene", "--seconds", "3", "--input",
                 folder.write("taps.json", taps.dump()).string(), "--save-at", "2.9", "--data-dir", data});
    ASSERT_EQ(first.status, 0) << first.err;
    const RunResult second =
        runFarmplay(folder, {"--headless", "--scene", "4.FarmHouseScene", "--seconds", "3", "--input",
                             folder.write("swipe.json", swipe.dump()).string(), "--dump", dump, "--dump-at",
                             "1.9", "--data-dir", data});
    ASSERT_EQ(second.status, 0) << second.err;
    const Json restored = readJsonFile(dump, dump);
    const Json& beforeSwipe = restored.at("at").at(0);
    ASSERT_EQ(findObject(beforeSwipe, "Wall Lamp/Glow")->at("active"), true) << "the lamp's tap was replayed";
    EXPECT_EQ(beforeSwipe.at("touchCore").at("cameraStop"), false);
    EXPECT_NEAR(findObject(restored, "Main Camera")->at("position")[0].get<double>(), 6.0, 1e-3)
        << "the picture followed the finger 6 units to the left";
    EXPECT_EQ(restored.at("touchCore").at("cameraStop"), false);
}

// A scene left panned to its right end on a tablet and entered again on a phone, which sees more
// of it: the camera comes back as near the saved place as the phone's view allows, never past the
// room's end (18 units from the middle; 12 to each side of the camera at 20:9).
TEST(SaveRunTest, TheCameraComesBackWithinTheReachOfTheScreenItReturnsOn) {
    TemporaryFolder folder;
    Json pans = Json::array();
    for (int swipe = 0; swipe < 4; ++swipe) {
        const double t = 1.5 + 0.5 * swipe;
        pans.push_back({{"t", t}, {"type", "down"}, {"x", 900}, {"y", 700}});
        pans.push_back({{"t", t + 0.2}, {"type", "move"}, {"x", 150}, {"y", 700}});
        pans.push_back({{"t", t + 0.3}, {"type", "up"}, {"x", 150}, {"y", 700}});
    }
    const std::string data = (folder.path() / "data").string();
    const std::string saved = (folder.path() / "saved.json").string();
    const std::string dump = (folder.path() / "dump.json").string();
    const RunResult first =
        runFarmplay(folder, {"--headless", "--scene", "4.FarmHouseScene", "--screen", "1024x768", "--seconds",
                             "4", "--input", folder.write("pans.json", pans.dump()).string(), "--save-at",
                             "4", "--dump", saved, "--data-dir", data});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NEAR(findObject(readJsonFile(saved, saved), "Main Camera")->at("position")[0].get<double>(), 10.8,
                1e-3)
        << "the tablet's pans reached the room's right end";
    const RunResult second =
        runFarmplay(folder, {"--headless", "--scene", "4.FarmHouseScene", "--screen", "2400x1080",
                             "--seconds", "3", "--dump", dump, "--data-dir", data});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NEAR(findObject(readJsonFile(dump, dump), "Main Camera")->at("position")[0].get<double>(), 6.0,
                1e-3);
}

// The clip a dumped object's animator plays; empty without an animator.
std::string animatorStateOf(const Json& object) {
    for (const Json& component : object.at("components"))
        if (component.at("type") == "Animator")
            return component.at("state");
    return "";
}

struct Seated {
    const char* path;
    const char* clip;
};

// Rosa on the left chair and Lily on the sofa, saved, and the farm house entered again by a new
// process: they sit as they sat, on the same seats.
TEST(SaveRunTest, TheFarmHousesSeatedCharactersSitAgainAfterAReturn) {
    TemporaryFolder folder;
    Json events = Json::array();
    dragAlong(events, 1.0, {-5.2f, -1.5f}, {-3.6f, 0.0f});
    dragAlong(events, 2.0, {6.2f, -1.5f}, {9.0f, 0.4f});
    const std::string input = folder.write("seating.json", events.dump()).string();
    Json saved;
    Json restored;
    ASSERT_NO_FATAL_FAILURE(leaveTheFarmHouseAndReturn(folder, input, "4", "3.5", saved, restored));

    const Seated seated[] = {{"Left Chair/Seat/Rosa", "character-sit"},
                             {"Sofa/Seat 0/Lily", "character-relax"}};
    for (const Seated& one : seated) {
        SCOPED_TRACE(one.path);
        const Json& then = objectAt(saved, one.path);
        const Json& now = objectAt(restored, one.path);
        EXPECT_EQ(animatorStateOf(then), one.clip) << "the first run seated her";
        EXPECT_EQ(animatorStateOf(now), one.clip);
        EXPECT_EQ(kept(now), kept(then));
        for (int axis = 0; axis < 2; ++axis)
            EXPECT_NEAR(now.at("position")[axis].get<double>(), then.at("position")[axis].get<double>(),
                        1e-4);
    }
}

// Asking for a save here is not an error: the run still exits with 0, reports the time as it was
// given, and does not create the data folder.
TEST(SaveRunTest, ASaveAskedOfASceneWithoutASaverSaysSoInOneLine) {
    TemporaryFolder folder;
    const RunResult run =
        runFarmplay(folder, {"--headless", "--scene", "Example", "--seconds", "0.5", "--save-at", "0.25",
                             "--data-dir", (folder.path() / "data").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, ::testing::HasSubstr("--save-at 0.25: the scene has no StateSaverAndLoader\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data"));
}

} // namespace
