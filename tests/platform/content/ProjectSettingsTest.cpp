/*
 * Checks how project settings are read: from the project.json in the content folder, from a small
 * valid document held in memory, and from broken variants of that document. Good settings are
 * queried by name and by number, including the answers for something unknown. The bad rows each
 * alter a fresh copy of the valid document and expect a ContentError whose message names the file,
 * the setting and the reason. The last tests cover input that fails before a single setting can be
 * judged: a top level that is not an object, a missing file and broken JSON.
 */
#include "CaseName.h"
#include "TestWorld.h"

#include "platform/content/ContentError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The bad rows each break this baseline, so it must itself load; otherwise a row could pass for a
// reason other than its own. Each call parses a new value, so a test may change its copy freely.
// Some rows lean on its contents: physicsLayerReused gives Lava the 4 that Water already has.
Json validSettings() {
    return Json::parse(R"({
        "appId": "com.example.farm",
        "sortingLayers": ["Default", "Character_Layer"],
        "physicsLayers": {"Default": 0, "Ignore Raycast": 2, "Water": 4},
        "tags": ["Untagged", "MainCamera"],
        "scenes": [{"name": "Barn", "file": "scenes/barn.json"}, {"name": "Field", "file": "scenes/field.json"}],
        "firstScene": "Barn"
    })");
}

// Ties the expectations to the real settings file, so a changed app id or layer in the content
// folder has to be changed here too.
TEST(ProjectSettingsTest, TheProjectsOwnSettingsLoad) {
    const ProjectSettings project = ProjectSettings::load(contentFolder() / "project.json");

    EXPECT_EQ(project.appId(), "com.farmplayset.farmplay");
    EXPECT_THAT(project.sortingLayers(), ElementsAre("Default", "Character_Layer", "Drag_Layer"));
    // A sorting layer's id is its position in the list: Drag_Layer is third, so 2. An unknown name
    // answers -1 and does not throw.
    EXPECT_EQ(project.sortingLayerId("Drag_Layer"), 2);
    EXPECT_EQ(project.sortingLayerId("Nowhere"), -1);
    EXPECT_EQ(project.physicsLayerNumber("Ignore Raycast"), 2);
    EXPECT_EQ(project.physicsLayerNumber("InteractableObject"), 8);
    EXPECT_EQ(project.physicsLayerName(8), "InteractableObject");
    EXPECT_TRUE(project.hasTag("MainCamera"));
    EXPECT_TRUE(project.hasTag("Untagged"));
    ASSERT_NE(project.findScene(project.firstScene()), nullptr);
    // Every scene of the catalogue names a file that is there.
    Assets assets(contentFolder());
    for (const SceneEntry& scene : project.scenes())
        EXPECT_NO_THROW(assets.locate(scene.file)) << scene.name;
}

TEST(ProjectSettingsTest, LookupsAnswerFromTheSettings) {
    const ProjectSettings project = ProjectSettings::fromJson(validSettings(), "test.json");
    // Physics layers come sorted by number, whatever the file's order.
    ASSERT_EQ(project.physicsLayers().size(), 3u);
    // The numbers 0, 2 and 4 put Ignore Raycast at index 1, which is its place in the sorted list
    // and not its layer number.
    EXPECT_EQ(project.physicsLayers()[1].name, "Ignore Raycast");
    // Number 3 lies in the gap between 2 and 4; a layer without a name is answered with its number
    // as text.
    EXPECT_EQ(project.physicsLayerName(3), "3");
    EXPECT_EQ(project.physicsLayerNumber("Lava"), -1);
    EXPECT_EQ(project.sortingLayerName(1), "Character_Layer");
    // An id past the end falls back to Default, whereas an unknown name gives -1.
    EXPECT_EQ(project.sortingLayerName(9), "Default");
    EXPECT_EQ(project.findScene("Field")->file, "scenes/field.json");
    EXPECT_EQ(project.findScene("Pond"), nullptr);
    EXPECT_TRUE(project.gameSettings().is_null());
}

TEST(ProjectSettingsTest, TheGameSettingsAreKept) {
    Json settings = validSettings();
    // Keys inside "game" are kept without being judged, unlike an unknown key at the top level,
    // which is an error.
    settings["game"] = {{"eggsPerHen", 3}};
    EXPECT_EQ(ProjectSettings::fromJson(settings, "test.json").gameSettings().at("eggsPerHen"), 3);
}

struct BadSettings {
    const char* name;
    std::function<void(Json&)> change;
    const char* setting; // the key the message names
    const char* problem; // a fragment of the reason
};

// GoogleTest finds this overload through the namespace of BadSettings; without it a failing row
// would be printed as raw bytes.
void PrintTo(const BadSettings& bad, std::ostream* out) {
    *out << bad.name;
}

class BadSettingsTest : public ::testing::TestWithParam<BadSettings> {};

TEST_P(BadSettingsTest, FailsNamingTheFileAndTheSetting) {
    const BadSettings& bad = GetParam();
    Json settings = validSettings();
    bad.change(settings);
    try {
        ProjectSettings::fromJson(settings, "broken/project.json");
        // Reached only if nothing was thrown. An exception of another type passes the handler
        // below and fails the test as well.
        FAIL() << "accepted: " << settings.dump();
    } catch (const ContentError& error) {
        const std::string message = error.what();
        EXPECT_THAT(message, HasSubstr("broken/project.json"));
        // Searched with its quotes, so that the key itself must be named and not just a word that
        // contains it.
        EXPECT_THAT(message, HasSubstr(std::string("\"") + bad.setting + "\""));
        EXPECT_THAT(message, HasSubstr(bad.problem));
    }
}

// The wrapping rows use numbers that would look valid if cut to 32 bits: 4294967297 is 2^32 + 1
// and would become 1, and -4294967293 would become 3. Neither 1 nor 3 is taken in the valid
// settings, so the check for reused numbers would not catch them.
const BadSettings badSettings[] = {
    {"missingAppId", [](Json& s) { s.erase("appId"); }, "appId", "missing"},
    {"missingTags", [](Json& s) { s.erase("tags"); }, "tags", "missing"},
    {"missingScenes", [](Json& s) { s.erase("scenes"); }, "scenes", "missing"},
    {"missingFirstScene", [](Json& s) { s.erase("firstScene"); }, "firstScene", "missing"},
    {"missingPhysicsLayers", [](Json& s) { s.erase("physicsLayers"); }, "physicsLayers", "missing"},
    {"appIdNotAString", [](Json& s) { s["appId"] = 7; }, "appId", "a string"},
    {"tagsNotAnArray", [](Json& s) { s["tags"] = "Untagged"; }, "tags", "an array"},
    {"physicsLayersAsArray", [](Json& s) { s["physicsLayers"] = Json::array({"Default"}); }, "physicsLayers",
     "an object"},
    {"gameNotAnObject", [](Json& s) { s["game"] = 1; }, "game", "an object"},
    {"tagNotAString", [](Json& s) { s["tags"].push_back(3); }, "tags", "non-empty string"},
    {"emptySortingLayerName", [](Json& s) { s["sortingLayers"].push_back(""); }, "sortingLayers",
     "non-empty string"},
    {"duplicateSortingLayer", [](Json& s) { s["sortingLayers"].push_back("Character_Layer"); },
     "sortingLayers", "listed twice"},
    {"duplicateTag", [](Json& s) { s["tags"].push_back("MainCamera"); }, "tags", "listed twice"},
    {"duplicateScene",
     [](Json& s) {
         // The name alone makes this a duplicate, since its file differs from the first Barn's.
         s["scenes"].push_back({{"name", "Barn"}, {"file", "scenes/other.json"}});
     },
     "scenes", "listed twice"},
    {"defaultNotFirstSortingLayer",
     [](Json& s) {
         // Both names are present and just their order is wrong: Default must come first, which
         // gives it id 0.
         s["sortingLayers"] = {"Character_Layer", "Default"};
     },
     "sortingLayers", "\"Default\""},
    {"noDefaultSortingLayer", [](Json& s) { s["sortingLayers"] = {"Character_Layer"}; }, "sortingLayers",
     "\"Default\""},
    {"physicsLayerAbove31", [](Json& s) { s["physicsLayers"]["Lava"] = 32; }, "physicsLayers", "\"Lava\""},
    {"physicsLayerNegative", [](Json& s) { s["physicsLayers"]["Lava"] = -1; }, "physicsLayers", "\"Lava\""},
    {"physicsLayerFraction", [](Json& s) { s["physicsLayers"]["Lava"] = 3.5; }, "physicsLayers", "\"Lava\""},
    {"physicsLayerString", [](Json& s) { s["physicsLayers"]["Lava"] = "3"; }, "physicsLayers", "\"Lava\""},
    // Numbers past the range of int must not wrap round into a valid layer.
    {"physicsLayerWrapsToOne", [](Json& s) { s["physicsLayers"]["Lava"] = 4294967297ull; }, "physicsLayers",
     "\"Lava\""},
    {"physicsLayerWrapsToThree", [](Json& s) { s["physicsLayers"]["Lava"] = -4294967293ll; }, "physicsLayers",
     "\"Lava\""},
    {"physicsLayerBeyondSigned64Bits", [](Json& s) { s["physicsLayers"]["Lava"] = 18446744073709551615ull; },
     "physicsLayers", "\"Lava\""},
    {"physicsLayerReused", [](Json& s) { s["physicsLayers"]["Lava"] = 4; }, "physicsLayers", "used twice"},
    {"defaultPhysicsLayerNotZero",
     [](Json& s) {
         // Physics layers carry explicit numbers, so here Default is bound to 0 by value and not
         // by its place.
         s["physicsLayers"] = {{"Default", 1}};
     },
     "physicsLayers", "\"Default\""},
    {"noDefaultPhysicsLayer", [](Json& s) { s["physicsLayers"].erase("Default"); }, "physicsLayers",
     "\"Default\""},
    {"noUntaggedTag", [](Json& s) { s["tags"] = {"MainCamera"}; }, "tags", "\"Untagged\""},
    {"appIdClimbsUp", [](Json& s) { s["appId"] = "../x"; }, "appId", "not starting with '.'"},
    {"appIdWithSlash", [](Json& s) { s["appId"] = "a/b"; }, "appId", "only letters"},
    {"appIdWithBackslash", [](Json& s) { s["appId"] = "a\\b"; }, "appId", "only letters"},
    {"appIdHidden", [](Json& s) { s["appId"] = ".farm"; }, "appId", "not starting with '.'"},
    {"appIdEmpty", [](Json& s) { s["appId"] = ""; }, "appId", "only letters"},
    {"appIdWithSpace", [](Json& s) { s["appId"] = "my farm"; }, "appId", "only letters"},
    {"sceneWithoutFile",
     [](Json& s) {
         s["scenes"].push_back({{"name", "Pond"}});
     },
     "scenes", "every entry"},
    {"sceneWithExtraKey",
     [](Json& s) {
         s["scenes"].push_back({{"name", "Pond"}, {"file", "p.json"}, {"music", "x.ogg"}});
     },
     "scenes", "every entry"},
    {"sceneNameNotAString",
     [](Json& s) {
         s["scenes"].push_back({{"name", 1}, {"file", "p.json"}});
     },
     "scenes", "every entry"},
    {"firstSceneNotInCatalogue", [](Json& s) { s["firstScene"] = "Pond"; }, "firstScene",
     "not in the scene catalogue"},
    {"unknownSetting", [](Json& s) { s["colour"] = "red"; }, "colour", "unknown setting"},
};

INSTANTIATE_TEST_SUITE_P(Table, BadSettingsTest, ::testing::ValuesIn(badSettings), RowName());

TEST(ProjectSettingsTest, SettingsThatAreNotAnObjectFail) {
    // All four texts are valid JSON, so it is the shape that must be refused and not the syntax.
    for (const char* text : {"[]", "3", "\"settings\"", "null"})
        EXPECT_THROW(ProjectSettings::fromJson(Json::parse(text), "x.json"), ContentError) << text;
}

TEST(ProjectSettingsTest, AFileThatIsNotThereOrNotJsonFailsNamingIt) {
    TemporaryFolder folder;
    // The text stops after a key's colon, so this file exists but its JSON is incomplete.
    const auto broken = folder.write("project.json", "{\"appId\": ");
    for (const auto& file : {folder.path() / "missing.json", broken}) {
        try {
            ProjectSettings::load(file);
            FAIL() << file;
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(file.string()));
        }
    }
}

} // namespace
