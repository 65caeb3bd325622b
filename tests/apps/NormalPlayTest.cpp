// Normal play of every scene of the catalogue, headless: a scripted child picks up every item of
// the opening view and lets it go where it fits, then pans the scene to one end and the other; in the
// scenes of the game's shell it presses their buttons and keys instead.
// The game must log nothing but its info diagnostics on the way; the dump's log has the levels.

#include "CaseName.h"
#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace testing_support;
using namespace apps_testing;

struct ChildPlay {
    const char* scene;
    const char* script;
    double seconds;
    int dropsIntoAreas; // the script's drops that an area takes
    float cameraX;      // the last pan ends at the left end of the scene
};

void PrintTo(const ChildPlay& play, std::ostream* out) {
    *out << play.scene;
}

// The scripts, in screen pixels of 1920 x 1080. Crop field: the four seed packets onto a plot,
// the table, the basket (which sends its packet home) and the grass. Sandbox: the egg onto the
// table, the radio onto the shelf's free point, the milk bottle into the basket, the carrot into
// the bucket, the apple onto the table (which does not take it: it falls to the floor), into the
// juicer and out of it onto the floor. Farm house: the bar's button pressed to open and to close
// the bar, a character onto a chair, a mug into a character's hand, the pie onto the table's freed
// point, a balloon and the teddy into the hands of another, a folded sweater onto the first; then
// the props: the lamp lit, the water tap run and stopped, the cupboard opened, its cup onto the
// table and the cupboard closed, an egg from the basket into a hand, the curtains drawn and, after
// a pan to it, the cuckoo clock tapped twice. Cow barn: an empty bottle from the shelf onto the
// filling belt, a cow onto the stand, the filled bottle onto the packing station and the capped
// bottle back onto the belt, which refuses it. Hen shed: both incubator doors tapped open, the four
// eggs from the nest into the four spots (the nest's eggs settling at the start count too), start
// pressed, and a hatched chick carried onto the floor. Horse stable: Tom onto a horse, the saddle
// onto the other while its stall is shut (it falls) and again once it is open, two hay into its
// manger and to the foal, that stall shut, the pump run, the first stall opened and the brush onto
// its horse. Hen yard: the hens and the rooster swap their places on the straw and the crate (the
// three settling at the start count too), the grain sack onto the feeder, Sam out of the bar, the
// pen's gate opened, a chick into Rosa's hand and the gate shut again. In each farm scene the door
// is tapped open and shut again.
// Example: pans only. Title: a tap on the logo, a drag across the meadow, then the play button.
// Selection: the privacy page opened (the back key then asks nothing) and closed, the quit
// question asked by the back key and answered no, each locked place's video offer declined (the
// first after a watch with no video ready), then the crop field through the loading screen.
// Loading screen: taps on the bar and the tractor while it fills and leads on to the title.
const ChildPlay plays[] = {
    {.scene = "1.MainScene",
     .script = "child-title.json",
     .seconds = 5.0,
     .dropsIntoAreas = 0,
     .cameraX = 0.0f},
    {.scene = "2.SelectionScene",
     .script = "child-selection.json",
     .seconds = 8.5,
     .dropsIntoAreas = 0,
     .cameraX = 0.0f},
    {.scene = "LoadingScene",
     .script = "child-loading.json",
     .seconds = 3.0,
     .dropsIntoAreas = 0,
     .cameraX = 0.0f},
    {.scene = "3.CropFieldScene",
     .script = "child-crop-field.json",
     .seconds = 4.5,
     .dropsIntoAreas = 3,
     .cameraX = -8.4f},
    {.scene = "Sandbox",
     .script = "child-sandbox.json",
     .seconds = 6.2,
     .dropsIntoAreas = 5,
     .cameraX = -2.4f},
    {.scene = "Example",
     .script = "child-example.json",
     .seconds = 1.6,
     .dropsIntoAreas = 0,
     .cameraX = -5.4f},
    {.scene = "4.FarmHouseScene",
     .script = "child-farm-house.json",
     .seconds = 19.0,
     .dropsIntoAreas = 7,
     .cameraX = -8.4f},
    {.scene = "5.CowBarnScene",
     .script = "child-cow-barn.json",
     .seconds = 14.5,
     .dropsIntoAreas = 4,
     .cameraX = -2.4f},
    {.scene = "6.HorseStableScene",
     .script = "child-horse-stable.json",
     .seconds = 25.0,
     .dropsIntoAreas = 5,
     .cameraX = -5.4f},
    {.scene = "7.HenShedIndoor",
     .script = "child-hen-shed.json",
     .seconds = 15.0,
     .dropsIntoAreas = 8,
     .cameraX = 0.0f},
    {.scene = "8.HenShedOutdoorScene",
     .script = "child-hen-shed-outdoor.json",
     .seconds = 15.5,
     .dropsIntoAreas = 8,
     .cameraX = -4.8f},
};

constexpr const char* dropIntoArea = "Object is dragged inside an area";

TEST(NormalPlayTest, EverySceneOfTheCatalogueHasAChildsScript) {
    const ProjectSettings project = ProjectSettings::load(contentFolder() / "project.json");
    for (const SceneEntry& entry : project.scenes()) {
        const bool scripted = std::any_of(std::begin(plays), std::end(plays),
                                          [&](const ChildPlay& play) { return entry.name == play.scene; });
        EXPECT_TRUE(scripted) << "no child's script for the scene " << entry.name;
    }
}

class NormalPlayTest : public ::testing::TestWithParam<ChildPlay> {};

TEST_P(NormalPlayTest, LogsNoWarningAndNoError) {
    const ChildPlay& play = GetParam();
    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
    const RunResult run =
        runFarmplay(folder, {"--headless", "--scene", play.scene, "--seconds", std::to_string(play.seconds),
                             "--input", (fixtures / play.script).string(), "--dump", dump.string(),
                             "--data-dir", (folder.path() / "data").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const Json scene = Json::parse(contentsOf(dump));
    int drops = 0;
    std::string printed;
    for (const Json& line : scene.at("log")) {
        EXPECT_EQ(line.at("level"), "info") << "logged: " << line.at("text");
        drops += line.at("text") == dropIntoArea ? 1 : 0;
        printed += line.at("text").get<std::string>() + "\n";
    }
    EXPECT_EQ(run.out, printed) << "standard output carries every line of the log, verbatim";
    EXPECT_EQ(drops, play.dropsIntoAreas) << "the child's drops did not all reach their areas";

    const auto& objects = scene.at("objects");
    const auto camera = std::find_if(objects.begin(), objects.end(),
                                     [](const Json& object) { return object.at("path") == "Main Camera"; });
    ASSERT_NE(camera, objects.end());
    EXPECT_NEAR((*camera).at("position").at(0).get<float>(), play.cameraX, 1e-3f)
        << "the child's pans did not reach the end";
}

INSTANTIATE_TEST_SUITE_P(Scenes, NormalPlayTest, ::testing::ValuesIn(plays),
                         [](const auto& row) { return caseName(row.param.scene); });

} // namespace
