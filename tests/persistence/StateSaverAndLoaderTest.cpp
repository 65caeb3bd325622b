// The scene saver on a small room: the first visit orders and settles, a save and a return
// bring back the arrangement after one second, and what it takes to keep a child's world: no
// creeping orders, no save before the restore, files that no longer fit, switched-off items.

#include "CaseName.h"
#include "SaverStage.h"

#include "core/CameraController.h"
#include "core/Interactable.h"
#include "core/MainScript.h"
#include "props/LockerObject.h"
#include "props/ObjectGenerator.h"
#include "props/StateChangerObject.h"
#include "props/SwitcherObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace saver_stage;
using farm::Interactable;
using farm::MyLevelData;
using farm::ObjectGenerator;
using farm::StateChangerObject;
using farm::SwitcherObject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Collects the sorting orders of the object's own sprite and those below it, in the order the
// search returns them, which the ElementsAre checks depend on. Passing true takes in switched-off
// children. Only SpriteRenderer is asked for, so a SkinnedSpriteMesh does not show up here.
std::vector<int> ordersOf(GameObject& object) {
    std::vector<int> orders;
    for (const SpriteRenderer* renderer : object.getComponentsInChildren<SpriteRenderer>(true))
        orders.push_back(renderer->sortingOrder);
    return orders;
}

// Pairs with ordersOf: the same search in the same order, so entry k of both lists speaks of the
// same renderer.
std::vector<std::string> layersOf(GameObject& object) {
    std::vector<std::string> layers;
    for (const SpriteRenderer* renderer : object.getComponentsInChildren<SpriteRenderer>(true))
        layers.push_back(renderer->sortingLayerName());
    return layers;
}

// The lines that begin with `start`.
std::vector<std::string> linesStarting(SaverStage& room, const std::string& start) {
    // The prefix test below searches backwards from position 0, so it can match at the very start
    // of a line and nowhere else. Callers use the number of hits to check that a message was
    // logged once per visit.
    std::vector<std::string> found;
    for (const std::string& line : room.stage.world.log().texts())
        if (line.rfind(start, 0) == 0)
            found.push_back(line);
    return found;
}

// Base of the tests that need the standard room. Each test gets a stage of its own, which has
// already made its first visit when the test body starts.
class SaverTest : public ::testing::Test {
protected:
    // Runs after each test of this fixture and of those derived from it. The messages about
    // skipped values or refused saves must therefore be logged at Info level; a single warning or
    // error fails the test, with its text shown.
    void TearDown() override {
        for (const LogLine& line : room.stage.world.log().lines)
            EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }

    SaverStage room;
};

TEST_F(SaverTest, TheFirstVisitOrdersTheListedObjectsAndSettlesTheListedAreas) {
    // The saver publishes itself through the static instance, which must name the saver of the
    // scene now entered.
    EXPECT_EQ(farm::StateSaverAndLoader::instance.get(), &room.saver());
    EXPECT_EQ(room.saver().pathName, room.saveFile().string());
    EXPECT_EQ(room.saver().savingFileName, "scene");
    EXPECT_EQ(room.logged("Saving Path Name = " + room.saveFile().string()), 1u);
    EXPECT_EQ(room.logged("State is Loading,..."), 0u);

    // h = |500 - 100 y|: the first renderer gets h, the others keep their offsets from it.
    EXPECT_THAT(ordersOf(room.stage.object("Cup")), ElementsAre(400, 403, 398));
    // The hat stands at y = -2, so h = |500 + 200| = 700. The cup above stands at y = 1, so its
    // first renderer gets 400, and its authored 20, 23, 18 keep their distances of +3 and -2: 403
    // and 398.
    EXPECT_THAT(ordersOf(room.stage.object("Hat")), ElementsAre(700));
    EXPECT_THAT(layersOf(room.stage.object("Hat")), ElementsAre("Default"));
    // Not listed: as authored.
    EXPECT_THAT(ordersOf(room.stage.object("Room/Stool")), ElementsAre(14));
    EXPECT_EQ(pathOf(&room.stage.transform("Table/Point 1/Plate")), "Table/Point 1/Plate");
    // Ordering and settling alone write nothing; a file appears with the first SaveTheState.
    EXPECT_FALSE(fs::exists(room.saveFile()));
}

// Changes one thing of each kind that the save records, saves, enters again and checks each of
// them. The scene is built anew by reenter, so whatever matches afterwards came through the file
// or was authored that way.
TEST_F(SaverTest, ASaveComesBackOneSecondAfterEnteringAgain) {
    Transform& cup = room.stage.transform("Cup");
    // The parent is set before the local values, because those are meant relative to the room.
    cup.setParent(&room.stage.transform("Room"));
    cup.setLocalPosition({2.5f, -1.0f, 0.3f});
    // The y scale differs from x on purpose: the file keeps x alone, and the restore uses it for
    // both.
    cup.setLocalScale({0.8f, 0.6f, 1.0f});
    room.stage.transform("Room/Stool").detachFromParent();
    room.item(Hat).ChangeMySortingOrderAccordingToPlace(12, "Character_Layer");
    room.item(Hat).isAllowToDrag = false;
    room.stage.get<ObjectGenerator>("Basket").OnMouseDown();
    // The lamp's touchCount is a flag that starts as true, so this one tap turns it to false.
    room.stage.get<SwitcherObject>("Lamp").OnMouseDown();
    room.stage.get<StateChangerObject>("Window").OnMouseDown();
    room.stage.get<StateChangerObject>("Window").OnMouseDown();
    room.stage.get<farm::LockerObject>("Cupboard").OpenTheLocker();
    // Makes sure that the spoon was free before the save; otherwise finding it locked afterwards
    // would prove nothing.
    ASSERT_TRUE(room.item(Spoon).isAllowToDrag);
    room.stage.transform("Main Camera").setWorldPosition({1.5f, 0.0f, -10.0f});
    room.stage.world.step(30);
    // Handed out where nothing takes it, the egg went home, switched on and draggable.
    const Vec3 eggAt = room.item(Egg0).transform().localPosition();

    room.saver().SaveTheState();
    EXPECT_EQ(room.logged("State is Saving,..."), 1u);
    // The save locked the open cupboard's spoon.
    EXPECT_FALSE(room.item(Spoon).isAllowToDrag);

    room.reenter();
    EXPECT_EQ(room.logged("State is Loading,..."), 1u);
    // The restore waits one second after entering. This stops at 0.9 s, with the authored scene
    // still in view, and the 0.15 s further down carry the clock to 1.05 s, just past it.
    room.stage.world.run(0.9f);
    EXPECT_EQ(pathOf(&room.stage.transform("Cup")), "Cup") << "restored before the second was over";
    // Marked right before the restore, so that the sounds checked below are those made by the
    // restore and not those of entering the scene.
    const std::size_t mark = room.stage.soundMark();
    room.stage.world.run(0.15f);

    Transform& back = room.stage.transform("Room/Cup");
    // The cup was saved with z 0.3 and comes back with z 0, as depth is not kept. Its scale of 0.8
    // by 0.6 comes back as 0.8 by 0.8.
    EXPECT_THAT(back.localPosition(), IsNear(Vec3(2.5f, -1.0f, 0.0f)));
    EXPECT_THAT(back.localScale(), IsNear(Vec3(0.8f, 0.8f, 1.0f)));
    EXPECT_EQ(room.stage.transform("Stool").parent(), nullptr);
    EXPECT_THAT(room.stage.transform("Nest/Egg 0").localPosition(), IsNear(Vec3(eggAt.x, eggAt.y, 0.0f)));
    EXPECT_TRUE(room.stage.object("Nest/Egg 0").activeSelf());
    EXPECT_TRUE(room.item(Egg0).isAllowToDrag);
    // One tap on the basket handed out the first egg only. The generator's index of 1, checked
    // further down, points at this second one as the next.
    EXPECT_FALSE(room.stage.object("Nest/Egg 1").activeSelf());
    EXPECT_THAT(ordersOf(room.stage.object("Hat")), ElementsAre(12));
    EXPECT_THAT(layersOf(room.stage.object("Hat")), ElementsAre("Character_Layer"));
    EXPECT_FALSE(room.item(Hat).isAllowToDrag);
    // The shelf's point is listed and its shelf is not: the point moves to the top, where it was.
    EXPECT_THAT(room.stage.transform("Point 0").worldPosition(), IsNear(Vec3(-5.0f, 3.0f, 0.0f)));
    EXPECT_FALSE(room.stage.item("Point 0/Spoon").isAllowToDrag);
    EXPECT_EQ(room.stage.get<ObjectGenerator>("Basket").currentIndexToActive, 1);
    EXPECT_FALSE(room.stage.get<SwitcherObject>("Lamp").touchCount);
    EXPECT_TRUE(room.stage.object("Glow").activeSelf());
    EXPECT_EQ(room.stage.get<StateChangerObject>("Window").touchCount, 2);
    EXPECT_EQ(room.stage.sprite("Window").sprite->art, "art/items/carrot.svg");
    // The lamp and the window are brought back by repeating their taps, sounds included: one for
    // the lamp and two for the window. Nothing else in the restore may be heard.
    EXPECT_THAT(room.stage.heardSince(mark),
                ElementsAre("one-shot tap on Lamp", "one-shot chime on Sound Manager",
                            "one-shot chime on Sound Manager"));
    const Transform& camera = room.stage.transform("Main Camera");
    EXPECT_THAT(camera.worldPosition(), IsNear(Vec3(1.5f, 0.0f, -10.0f)));
}

// Each hierarchy entry is a pair of indexes into the list of all objects: the child and its
// parent, with -1 where no listed parent exists.
TEST_F(SaverTest, TheHierarchyNamesParentsByTheirFirstIndexInTheList) {
    room.saver().SaveTheState();
    const MyLevelData data = room.saved();
    ASSERT_EQ(data.arrayOfStructure.size(), 11u);
    // Entry 2 reads {2, 3}: the stool inside the room. The cup is listed twice, at 0 and at 10,
    // and both entries call it 0, because an object is named by the first place where it is found.
    const std::vector<std::pair<int, int>> expected = {{0, -1}, {1, -1}, {2, 3}, {3, -1}, {4, 5}, {5, -1},
                                                       {6, -1}, {7, 9},  {8, 9}, {9, -1}, {0, -1}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(data.arrayOfStructure[k].childIndex, expected[k].first) << k;
        EXPECT_EQ(data.arrayOfStructure[k].parentIndex, expected[k].second) << k;
    }
    EXPECT_FLOAT_EQ(data.CameraX, 0.0f);
    // These are the values of an untouched room. An unused switch is saved as true, while the tap
    // count and the generator index start at 0.
    EXPECT_THAT(data.arrayOfSwitcherObjectsUsed, ElementsAre(true));
    EXPECT_THAT(data.arrayOfStateChangerObjectsUsed, ElementsAre(0));
    EXPECT_THAT(data.arrayOfGeneratorObjectUsed, ElementsAre(0));
}

// A listed object that is gone names nothing, even when a new object has taken its place.
TEST_F(SaverTest, TheHierarchyNamesNoObjectThatTookAGoneOnesPlace) {
    Transform& stool = room.stage.transform("Room/Stool");
    // The stool must leave the room first, or it would be destroyed together with it.
    stool.detachFromParent();
    room.stage.world.engine().destroy(room.stage.object("Room"));
    // The step lets the destruction take effect before a new object is made, so that the new one
    // may reuse what the old one left behind.
    room.stage.world.step();
    stool.setParent(&room.stage.world.create("New Room").transform());
    room.stage.transform("Cup").setParent(&room.stage.transform("Nest"));
    room.saver().SaveTheState();
    const auto& saved = room.saved().arrayOfStructure;
    ASSERT_EQ(saved.size(), 11u);
    // The stool now sits in New Room, which is not listed, so its parent is -1 and not the old
    // room's 3. The gone room keeps its own entry with no parent. The cup's two entries, 0 and 10,
    // both name the nest, index 9.
    const std::vector<std::pair<int, int>> expected = {{0, 9}, {2, -1}, {3, -1}, {0, 9}};
    const std::size_t entries[] = {0, 2, 3, 10};
    for (std::size_t e = 0; e < expected.size(); ++e) {
        EXPECT_EQ(saved[entries[e]].childIndex, expected[e].first) << entries[e];
        EXPECT_EQ(saved[entries[e]].parentIndex, expected[e].second) << entries[e];
    }
}

// Only the lockers switched on at the save lock their items, whenever they woke.
TEST_F(SaverTest, ASaveLocksTheLockersThatAreSwitchedOn) {
    auto& cupboard = room.stage.get<farm::LockerObject>("Cupboard");
    cupboard.OpenTheLocker();
    // The locker is left open, so the save is the one thing that could take the spoon's freedom
    // away here.
    cupboard.gameObject().setActive(false);
    room.saver().SaveTheState();
    EXPECT_TRUE(room.item(Spoon).isAllowToDrag) << "switched off, the cupboard locks nothing";

    cupboard.gameObject().setActive(true);
    room.saver().SaveTheState();
    EXPECT_FALSE(room.item(Spoon).isAllowToDrag);
    // Locking happens before the drag flags are collected, so the file already holds the locked
    // state and the spoon does not come back draggable.
    EXPECT_FALSE(room.saved().arrayOfIsAllowToDrag[Spoon]);
}

// Guards against orders that grow from visit to visit. The restore has to set the lowest order to
// the saved 12, not add 12 to what is there; an error of even one step would show by the third
// round.
TEST_F(SaverTest, SavedOrdersComeBackAsTheyWereOverEveryVisit) {
    room.item(Hat).ChangeMySortingOrderAccordingToPlace(12, "Default");
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        room.saver().SaveTheState();
        EXPECT_EQ(room.saved().arrayOfBaseSortingOrder[Hat], 12);
        room.reenter();
        room.waitForRestore();
        EXPECT_EQ(room.item(Hat).GetLowesetSortingOrder(), 12);
        EXPECT_THAT(layersOf(room.stage.object("Hat")), ElementsAre("Default"));
    }
}

TEST_F(SaverTest, ASaveDuringTheSecondBeforeTheRestoreLeavesTheFileAsItIs) {
    room.stage.transform("Cup").setWorldPosition({-1.0f, -1.0f, 0.0f});
    room.saver().SaveTheState();
    // The raw bytes are kept, so that even a rewrite with slightly different contents would be
    // noticed.
    const std::string before = bytesOf(room.saveFile());

    room.reenter();
    room.stage.world.run(0.5f);
    // Half a second in, the room still shows its authored arrangement. Saving that would overwrite
    // the child's world before it was brought back, so the saver refuses and logs why.
    room.saver().SaveTheState();
    EXPECT_EQ(bytesOf(room.saveFile()), before);
    EXPECT_EQ(room.logged("State is not saved: the saved state is not restored yet"), 1u);
    EXPECT_EQ(room.logged("State is Saving,..."), 1u);

    room.waitForRestore();
    EXPECT_THAT(room.stage.transform("Cup").worldPosition(), IsNear(Vec3(-1.0f, -1.0f, 0.0f)));
    // Once the restore is done saving works again, and the count of real saves goes from one to
    // two.
    room.saver().SaveTheState();
    EXPECT_EQ(room.logged("State is Saving,..."), 2u);
}

TEST_F(SaverTest, AFileThatGoesDuringTheSecondRestoresNothingAndRunsNoFirstVisit) {
    room.item(Hat).ChangeMySortingOrderAccordingToPlace(12, "Default");
    room.saver().SaveTheState();
    room.reenter();
    // The file was there on entering, so the saver chose to restore instead of making a first
    // visit. It is removed while the saver waits for its second to pass.
    fs::remove(room.saveFile());
    room.waitForRestore();
    EXPECT_THAT(ordersOf(room.stage.object("Hat")), ElementsAre(12));
    // Order and layer together tell the three outcomes apart. Authored, the hat has 12 on
    // Character_Layer; the lost save would have given 12 on Default, and a first visit 700 on
    // Default.
    EXPECT_THAT(layersOf(room.stage.object("Hat")), ElementsAre("Character_Layer"));
    // A restore that found no file still counts as over, so saves are not refused for the rest of
    // the visit.
    room.saver().SaveTheState();
    EXPECT_TRUE(fs::exists(room.saveFile()));
}

TEST_F(SaverTest, SwitchedOffItemsSaveTheLayerOfTheirSwitchedOffRenderers) {
    room.item(Hat).ChangeMySortingOrderAccordingToPlace(12, "Character_Layer");
    room.item(Cup).ChangeMySortingOrderAccordingToPlace(50, "Drag_Layer");
    room.stage.transform("Cup").setParent(&room.stage.transform("Room"));
    // Two ways of being off are covered: the cup is hidden through its parent while its own flag
    // stays on, and the hat is switched off itself. The layer has to be found in both cases.
    room.stage.object("Room").setActive(false);
    room.stage.object("Hat").setActive(false);
    room.saver().SaveTheState();

    const MyLevelData data = room.saved();
    EXPECT_EQ(data.arrayOfSortingLayerName[Cup], "Drag_Layer");
    EXPECT_EQ(data.arrayOfSortingLayerName[Hat], "Character_Layer");
    EXPECT_EQ(data.arrayOfSortingLayerName[Stool], "Default");
    EXPECT_EQ(data.arrayOfSortingLayerName[Egg1], "Default");
    EXPECT_TRUE(data.arrayOfActiveStatus[Cup]) << "its own flag, whatever its parents";
    EXPECT_FALSE(data.arrayOfActiveStatus[Hat]);
    EXPECT_FALSE(data.arrayOfActiveStatus[Egg1]);
}

// A tray on the table's first point holds a berry that the table would take too. Settling the
// table, on the first visit and after a return, leaves the berry held by the tray.
TEST(SaverAreas, OnlyTheItemsOnAListedAreaSettleNotWhatTheyHold) {
    const Json takesTheTable = {{"arrayOfAreasToCollideWith", {"#table:BoxCollider2D"}}};
    Json tray = itemObject("Tray", {0.0f, 0.0f}, 7, takesTheTable);
    tray["children"] = Json::array({itemObject("Berry", {0.0f, 0.5f}, 9, takesTheTable)});
    Json objects = roomObjects();
    // The tray is placed in the description of the table's first point before the stage is built,
    // so it is already there when the first visit settles the table.
    for (Json& object : objects)
        if (object.value("name", "") == "Table")
            object["children"][0]["children"] = Json::array({tray});
    SaverStage room(objects);
    // Each round first checks, then saves and enters again. The first round sees the room after
    // the first visit, and the second sees it after the restore prepared at the end of the first.
    for (const char* visit : {"first visit", "return"}) {
        SCOPED_TRACE(visit);
        // Gives the items time to settle, so that a berry wrongly pulled to the table would have
        // moved by the time of the checks.
        room.stage.world.run(0.3f);
        EXPECT_EQ(pathOf(&room.stage.transform("Table/Point 0/Tray/Berry")), "Table/Point 0/Tray/Berry");
        EXPECT_THAT(room.stage.transform("Table/Point 0/Tray/Berry").localPosition(),
                    IsNear(Vec3(0.0f, 0.5f, 0.0f)));
        // The table's own items are settled all the same; the berry is drawn two above its tray.
        EXPECT_THAT(ordersOf(room.stage.object("Table/Point 0/Tray")), ElementsAre(30, 32));
        EXPECT_EQ(pathOf(&room.stage.transform("Table/Point 1/Plate")), "Table/Point 1/Plate");
        room.saver().SaveTheState();
        room.reenter();
        room.waitForRestore();
    }
}

TEST(SaverLayers, AnItemWithoutRenderersIsSavedOnTheDefaultLayer) {
    Json bare = {
        {"id", "peg"}, {"name", "Peg"}, {"active", false}, {"components", {{{"type", "Interactable"}}}}};
    // Replaces the list of saved items with the peg alone, so the arrays in the file have exactly
    // one entry.
    Json objects = roomObjects({{"arrayOfObjectStateToSave", {"#peg:Interactable"}}});
    objects.push_back(bare);
    SaverStage room(objects);
    room.saver().SaveTheState();
    EXPECT_THAT(room.saved().arrayOfSortingLayerName, ElementsAre("Default"));
}

// A doll drawn by a face (a sprite) and a coat (a mesh) on children of its own, either of them
// switched off. The save names the layer of the first switched-on renderer, sprites before
// meshes, or of the first switched-off one; the lowest order counts every renderer.
struct DrawnBy {
    const char* name;
    bool faceOn;
    bool coatOn;
    const char* savedLayer;
};

// GoogleTest finds this function by the type of its argument and prints the row by its name
// instead of dumping its bytes.
void PrintTo(const DrawnBy& row, std::ostream* out) {
    *out << row.name;
}

class SpritesAndMeshesTest : public ::testing::TestWithParam<DrawnBy> {};

// Works in two halves. The first saves the doll as built and checks what is written; the second
// edits that record, enters with it and checks that both pieces moved together. The face starts at
// 7 on Character_Layer and the coat at 4 on Drag_Layer.
TEST_P(SpritesAndMeshesTest, TheSaveNamesTheirLayerAndTheRestoreMovesThemAll) {
    const DrawnBy& row = GetParam();
    Json face = {{"name", "Face"}, {"active", row.faceOn}, {"components", {sprite(7, "Character_Layer")}}};
    Json coat = {{"name", "Coat"},
                 {"active", row.coatOn},
                 {"components",
                  {{{"type", "SkinnedSpriteMesh"},
                    {"sprite", "art/items/carrot.svg"},
                    {"sortingOrder", 4},
                    {"sortingLayer", "Drag_Layer"}}}}};
    Json doll = {{"id", "doll"},
                 {"name", "Doll"},
                 {"components", {{{"type", "Interactable"}}}},
                 {"children", {face, coat}}};
    Json objects = roomObjects({{"arrayOfObjectStateToSave", {"#doll:Interactable"}}});
    objects.push_back(doll);
    SaverStage room(objects);
    room.saver().SaveTheState();
    MyLevelData data = room.saved();
    EXPECT_THAT(data.arrayOfSortingLayerName, ElementsAre(row.savedLayer));
    // The lowest order is the coat's 4 in all four rows, also when the coat is off. The layer
    // depends on what is switched on, the order does not.
    EXPECT_THAT(data.arrayOfBaseSortingOrder, ElementsAre(4));

    // Back at order 40 on the character layer: the coat, the lowest, takes 40 and the face keeps
    // its three above, switched off or not.
    data.arrayOfBaseSortingOrder[0] = 40;
    // Neither piece was drawn on Default, so finding both there afterwards shows that both were
    // moved, the switched-off one as well.
    data.arrayOfSortingLayerName[0] = "Default";
    room.writeSave(data);
    room.reenter();
    room.waitForRestore();
    const auto& faceDrawn = *room.stage.object("Doll/Face").getComponent<SpriteRenderer>();
    const auto& coatDrawn = *room.stage.object("Doll/Coat").getComponent<SkinnedSpriteMesh>();
    // Both orders shift by the same amount, 40 - 4 = 36, which takes the face from 7 to 43.
    EXPECT_EQ(coatDrawn.sortingOrder, 40);
    EXPECT_EQ(faceDrawn.sortingOrder, 43);
    EXPECT_EQ(coatDrawn.sortingLayerName(), "Default");
    EXPECT_EQ(faceDrawn.sortingLayerName(), "Default");
}

INSTANTIATE_TEST_SUITE_P(Renderers, SpritesAndMeshesTest,
                         ::testing::Values(DrawnBy{"both on: the sprite", true, true, "Character_Layer"},
                                           DrawnBy{"the sprite off: the mesh", false, true, "Drag_Layer"},
                                           DrawnBy{"the mesh off: the sprite", true, false,
                                                   "Character_Layer"},
                                           DrawnBy{"both off: the sprite", false, false, "Character_Layer"}),
                         RowName());

TEST_F(SaverTest, SavesReplaceTheFileWholeAndLeaveNothingElseInTheFolder) {
    for (int save = 0; save < 3; ++save) {
        room.stage.transform("Cup").setLocalPosition({float(save), 0.0f, 0.0f});
        room.saver().SaveTheState();
    }
    // The cup's x was 0, 1 and 2 in turn, so reading 2 shows that the last save won.
    EXPECT_FLOAT_EQ(room.saved().arrayOfPositionsX[Cup], 2.0f);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(room.saveFile().parent_path()))
        files.push_back(entry.path().filename().string());
    // Exactly one name is allowed: a temporary or backup file left behind by any of the three
    // saves would fail here.
    EXPECT_THAT(files, ElementsAre("scene.dat"));
}

TEST(SaverFolder, ASaveThatCannotBeWrittenSaysSoInOneLine) {
    SaverStage room;
    fs::create_directories(room.saveFile().parent_path());
    // Points the data folder at a path that the next line fills with an ordinary file. No folder
    // can be made there, so the save has to fail. Entering again lets the saver work out its path
    // from the new folder.
    room.stage.world.engine().setDataFolder(room.saveFile().parent_path() / "taken");
    room.stage.world.folder().write("data/taken", "a file where the folder should be");
    room.reenter();
    room.saver().SaveTheState();
    const auto lines = linesStarting(room, "State is not saved: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("taken"));
}

// Files written for other lists of the scene, or not by us at all.
class MisfitTest : public SaverTest {
protected:
    // Leaves a good save behind and keeps a copy in record. Tests spoil single values of that copy
    // and pass it to enterWith, so everything else in the file stays valid and should be restored.
    void SetUp() override {
        room.stage.transform("Cup").setWorldPosition({-2.0f, -2.0f, 0.0f});
        room.item(Hat).ChangeMySortingOrderAccordingToPlace(12, "Default");
        room.saver().SaveTheState();
        record = room.saved();
    }
    void enterWith(const MyLevelData& data) {
        room.writeSave(data);
        room.reenter();
        room.waitForRestore();
    }

    // Made empty because the type wants its array sizes when constructed; SetUp puts the real
    // record in its place.
    MyLevelData record{0, 0, 0, 0, 0};
};

TEST_F(MisfitTest, ShortArraysRestoreWhatTheyHold) {
    // The scene has six items and eleven listed objects, while this record stops after the cup and
    // the hat. Each array must be read up to its own length and no further.
    MyLevelData shorter(2, 3, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        shorter.arrayOfPositionsX[i] = record.arrayOfPositionsX[i];
        shorter.arrayOfPositionsY[i] = record.arrayOfPositionsY[i];
        // A scale of 0 counts as out of range and would be skipped with a log line, so both items
        // get a plain 1.
        shorter.arrayOfLocalScaleX[i] = 1.0f;
        shorter.arrayOfBaseSortingOrder[i] = record.arrayOfBaseSortingOrder[i];
        shorter.arrayOfSortingLayerName[i] = record.arrayOfSortingLayerName[i];
        shorter.arrayOfIsAllowToDrag[i] = true;
        shorter.arrayOfActiveStatus[i] = true;
    }
    shorter.arrayOfStructure = {{0, -1}, {1, -1}, {2, -1}};
    // Makes one item array shorter than its neighbours: one drag flag against two positions. A
    // reader that took its length from the first array would run past the end of this one.
    shorter.arrayOfIsAllowToDrag.pop_back();
    enterWith(shorter);

    EXPECT_THAT(room.stage.transform("Cup").worldPosition(), IsNear(Vec3(-2.0f, -2.0f, 0.0f)));
    EXPECT_THAT(ordersOf(room.stage.object("Hat")), ElementsAre(12));
    EXPECT_EQ(room.stage.transform("Stool").parent(), nullptr) << "its hierarchy entry fits";
    // The stool is item 2, beyond the two saved items, so it keeps its place in the scene although
    // the hierarchy moved it to the top.
    EXPECT_THAT(room.stage.transform("Stool").worldPosition(), IsNear(Vec3(1.0f, -3.0f, 0.0f)));
    EXPECT_EQ(room.stage.get<SwitcherObject>("Lamp").touchCount, true);
    const auto lines = linesStarting(room, "Save file does not fit the scene's lists (");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("arrayOfPositionsX holds 2 for 6"));
    EXPECT_THAT(lines[0], HasSubstr("arrayOfIsAllowToDrag holds 1 for 6"));
    EXPECT_THAT(lines[0], HasSubstr("arrayOfSwitcherObjectsUsed holds 0 for 1"));
    EXPECT_THAT(lines[0], HasSubstr("arrayOfStructure holds 3 for 11"));
}

// Five of the entries are spoilt, each in another way. The restore must skip just those, count
// them in one line and still carry out the entry that fits.
TEST_F(MisfitTest, HierarchyEntriesOutsideTheListAreSkipped) {
    record.arrayOfStructure[0] = {0, 3};   // the cup into the room: fits
    record.arrayOfStructure[1] = {99, -1}; // no such object
    // The list has eleven objects, indexes 0 to 10, so 11 is the first number past the end.
    record.arrayOfStructure[5] = {5, 11};  // no such parent
    // Only -1 stands for no parent; other negative numbers are not accepted in its place.
    record.arrayOfStructure[6] = {6, -2};
    // The stool already lies inside the room, so this would make the room its own descendant and
    // close the hierarchy into a loop.
    record.arrayOfStructure[9] = {3, 2}; // the room into its own stool
    // The extreme value catches arithmetic done on the index before it is checked. It also
    // replaces the cup's second entry, which would contradict the move into the room.
    record.arrayOfStructure[10] = {std::numeric_limits<std::int32_t>::min(), -1};
    enterWith(record);

    EXPECT_EQ(pathOf(&room.stage.transform("Room/Cup")), "Room/Cup");
    EXPECT_EQ(room.stage.transform("Room").parent(), nullptr);
    EXPECT_EQ(room.logged("Save file's hierarchy has 5 entries outside arrayOfAllObjects or inside their own "
                          "object; they are skipped"),
              1u);
}

TEST_F(MisfitTest, ValuesTheSceneCannotTakeAreSkipped) {
    record.arrayOfPositionsX[Hat] = std::numeric_limits<float>::quiet_NaN();
    record.arrayOfLocalScaleX[Stool] = std::numeric_limits<float>::infinity();
    // The cup's lowest renderer is at 18 and would go to the largest integer less one. The others
    // lie 2 and 5 above it and would overflow, so the whole order is refused even though the saved
    // number itself fits.
    record.arrayOfBaseSortingOrder[Cup] = std::numeric_limits<std::int32_t>::max() - 1;
    // The window takes at most three taps, so 4 is the first count that is too high. It is
    // dropped, not cut down to 3, and the window stays at 0.
    record.arrayOfStateChangerObjectsUsed[0] = 4;
    record.CameraX = -std::numeric_limits<float>::infinity();
    // A missing layer name is not an error and is not counted in the log line. The hat then lands
    // on Default, not on its authored Character_Layer.
    record.arrayOfSortingLayerName[Hat] = std::nullopt;
    enterWith(record);

    // The cup's position is still restored: refusing its order does not throw away the item's
    // other values.
    EXPECT_THAT(room.stage.transform("Cup").worldPosition(), IsNear(Vec3(-2.0f, -2.0f, 0.0f)));
    EXPECT_THAT(ordersOf(room.stage.object("Cup")), ElementsAre(20, 23, 18));
    EXPECT_THAT(ordersOf(room.stage.object("Hat")), ElementsAre(12));
    EXPECT_THAT(layersOf(room.stage.object("Hat")), ElementsAre("Default"));
    EXPECT_THAT(room.stage.transform("Hat").worldPosition(), IsNear(Vec3(0.0f, -2.0f, 0.0f)));
    EXPECT_THAT(room.stage.transform("Room/Stool").localScale(), IsNear(Vec3(1.0f)));
    EXPECT_EQ(room.stage.get<StateChangerObject>("Window").touchCount, 0);
    EXPECT_THAT(room.stage.transform("Main Camera").worldPosition(), IsNear(Vec3(0.0f, 0.0f, -10.0f)));
    EXPECT_EQ(room.logged("Save file holds values the scene cannot take (2 positions or scales, 1 sorting "
                          "orders, 1 tap counts, the camera's x); they are skipped"),
              1u);
}

// A saved position or scale the scene could not hold, written by the game's own writer.
struct AbsurdValue {
    const char* name;
    // A pointer to the member lets each row choose the array to spoil; the test applies it to its
    // record and writes to the cup's entry.
    std::vector<float> MyLevelData::*member;
    const char* field;
    float value;
    const char* shown; // as the log line quotes it
};

void PrintTo(const AbsurdValue& row, std::ostream* out) {
    *out << row.name;
}

// MisfitTest is already a test class, so the parameter comes in through WithParamInterface.
// TestWithParam would bring a second Test base.
class AbsurdValueTest : public MisfitTest, public ::testing::WithParamInterface<AbsurdValue> {};

TEST_P(AbsurdValueTest, TheItemKeepsItsSceneValuesAndTheNextSaveIsSane) {
    const AbsurdValue& absurd = GetParam();
    // Saved: the cup at (-2, -2) and half its size, the hat moved; then one of the cup's values spoilt.
    record.arrayOfLocalScaleX[Cup] = 0.5f;
    record.arrayOfPositionsX[Hat] = 1.5f;
    (record.*absurd.member)[Cup] = absurd.value;
    enterWith(record);

    // Position and scale are judged apart. A bad scale leaves the authored 1 while the saved (-2,
    // -2) is used. A bad x or y drops both coordinates, so the cup stays at (-3, 1) and still
    // takes the saved scale of 0.5.
    const bool isScale = absurd.member == &MyLevelData::arrayOfLocalScaleX;
    const Vec3 position = isScale ? Vec3(-2.0f, -2.0f, 0.0f) : Vec3(-3.0f, 1.0f, 0.0f);
    const Vec3 scale = isScale ? Vec3(1.0f) : Vec3(0.5f, 0.5f, 1.0f);
    Transform& cup = room.stage.transform("Cup");
    EXPECT_THAT(cup.localPosition(), IsNear(position));
    EXPECT_THAT(cup.localScale(), IsNear(scale));
    for (const char* child : {"Cup/Handle", "Cup/Saucer"})
        EXPECT_THAT(room.stage.transform(child).worldPosition(), IsNear(position)) << child;
    // The neighbour's values are good, and one spoilt item must not keep them from being restored.
    EXPECT_THAT(room.stage.transform("Hat").localPosition(), IsNear(Vec3(1.5f, -2.0f, 0.0f)));
    EXPECT_THAT(ordersOf(room.stage.object("Hat")), ElementsAre(12));
    EXPECT_EQ(room.logged(std::string("Save file's item 0 (Cup) holds values out of the scene's range (") +
                          absurd.field + " " + absurd.shown + "); they are skipped"),
              1u);
    EXPECT_EQ(linesStarting(room, "Save file's item ").size(), 1u);

    // The file stays as it was until the next save, which writes what the scene shows.
    EXPECT_EQ(bytesOf(room.saveFile()), farm::writeLevelData(record));
    room.saver().SaveTheState();
    const MyLevelData next = room.saved();
    EXPECT_THAT(Vec3(next.arrayOfPositionsX[Cup], next.arrayOfPositionsY[Cup], 0.0f), IsNear(position));
    EXPECT_FLOAT_EQ(next.arrayOfLocalScaleX[Cup], scale.x);
    EXPECT_FLOAT_EQ(next.arrayOfPositionsX[Hat], 1.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AbsurdValueTest,
    ::testing::Values(
        AbsurdValue{"x far right", &MyLevelData::arrayOfPositionsX, "arrayOfPositionsX", 1e30f, "1e+30"},
        AbsurdValue{"x far left", &MyLevelData::arrayOfPositionsX, "arrayOfPositionsX", -1e30f, "-1e+30"},
        AbsurdValue{"x just past the limit", &MyLevelData::arrayOfPositionsX, "arrayOfPositionsX", -1e7f,
                    "-1e+07"},
        AbsurdValue{"y far down", &MyLevelData::arrayOfPositionsY, "arrayOfPositionsY", -1e30f, "-1e+30"},
        AbsurdValue{"y not a number", &MyLevelData::arrayOfPositionsY, "arrayOfPositionsY",
                    std::numeric_limits<float>::quiet_NaN(), "nan"},
        AbsurdValue{"scale the largest float", &MyLevelData::arrayOfLocalScaleX, "arrayOfLocalScaleX",
                    3.4e38f, "3.4e+38"},
        AbsurdValue{"scale far below zero", &MyLevelData::arrayOfLocalScaleX, "arrayOfLocalScaleX", -1e7f,
                    "-1e+07"},
        AbsurdValue{"scale zero", &MyLevelData::arrayOfLocalScaleX, "arrayOfLocalScaleX", 0.0f, "0"},
        AbsurdValue{"scale below zero", &MyLevelData::arrayOfLocalScaleX, "arrayOfLocalScaleX", -0.5f,
                    "-0.5"},
        AbsurdValue{"scale infinite", &MyLevelData::arrayOfLocalScaleX, "arrayOfLocalScaleX",
                    std::numeric_limits<float>::infinity(), "inf"}),
    RowName());

// The hat has two bad values and the stool one. That must give one line per item, in list order,
// with the fields of an item joined in a single pair of brackets.
TEST_F(MisfitTest, OneLineNamesEverySkippedValueOfAnItem) {
    record.arrayOfPositionsX[Hat] = 1e30f;
    record.arrayOfLocalScaleX[Hat] = 0.0f;
    record.arrayOfLocalScaleX[Stool] = -1e30f;
    enterWith(record);

    EXPECT_THAT(room.stage.transform("Hat").localPosition(), IsNear(Vec3(0.0f, -2.0f, 0.0f)));
    EXPECT_THAT(room.stage.transform("Hat").localScale(), IsNear(Vec3(1.0f)));
    EXPECT_THAT(room.stage.transform("Room/Stool").localScale(), IsNear(Vec3(1.0f)));
    EXPECT_THAT(
        linesStarting(room, "Save file's item "),
        ElementsAre(
            "Save file's item 1 (Hat) holds values out of the scene's range (arrayOfPositionsX 1e+30, "
            "arrayOfLocalScaleX 0); they are skipped",
            "Save file's item 2 (Stool) holds values out of the scene's range (arrayOfLocalScaleX "
            "-1e+30); they are skipped"));
}

// The counterpart of the refused values: these large and small ones must pass, so the limits lie
// at or beyond them. Tightening a limit below 1e6, or raising the smallest scale above 1e-3,
// breaks this test.
TEST_F(MisfitTest, ValuesAtTheSceneLimitsRestore) {
    record.arrayOfPositionsX[Cup] = 1e6f;
    record.arrayOfPositionsY[Cup] = -1e6f;
    record.arrayOfLocalScaleX[Cup] = 1e6f;
    record.arrayOfLocalScaleX[Hat] = 1e-3f;
    record.CameraX = -1e6f;
    enterWith(record);

    EXPECT_THAT(room.stage.transform("Cup").localPosition(), IsNear(Vec3(1e6f, -1e6f, 0.0f)));
    EXPECT_FLOAT_EQ(room.stage.transform("Cup").localScale().x, 1e6f);
    EXPECT_FLOAT_EQ(room.stage.transform("Hat").localScale().x, 1e-3f);
    // The reader takes the camera's x; the view then rests at the nearest end of its pan range.
    const float cameraX = room.stage.transform("Main Camera").worldPosition().x;
    // Asserted, not just expected, because the next line uses the instance.
    ASSERT_TRUE(farm::CameraController::instance);
    EXPECT_FLOAT_EQ(cameraX, farm::CameraController::instance->WithinRange(-1e6f));
    EXPECT_GT(cameraX, -100.0f) << "the stage's room is a few units wide";
    EXPECT_TRUE(linesStarting(room, "Save file holds values").empty());
    EXPECT_TRUE(linesStarting(room, "Save file's item ").empty());
}

TEST_F(MisfitTest, ACameraXBeyondTheSceneLimitsIsSkipped) {
    // Two full visits in one test. The log goes on across reenter, which is why the message is
    // expected twice at the end.
    for (const float x : {1e30f, -1e7f}) {
        SCOPED_TRACE(x);
        record.CameraX = x;
        room.writeSave(record);
        room.reenter();
        room.waitForRestore();
        EXPECT_THAT(room.stage.transform("Main Camera").worldPosition(), IsNear(Vec3(0.0f, 0.0f, -10.0f)));
    }
    EXPECT_EQ(room.logged("Save file holds values the scene cannot take (the camera's x); they are skipped"),
              2u);
}

// Covers no tap, one tap and the highest count allowed. The lamp in record is untouched and makes
// no sound, so the number of sounds heard during the restore equals the number of taps repeated on
// the window.
TEST_F(MisfitTest, TapCountsUpToTheNumberOfLooksReplayThatManyTaps) {
    for (const int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        record.arrayOfStateChangerObjectsUsed[0] = count;
        room.writeSave(record);
        room.reenter();
        room.stage.world.run(0.9f);
        const std::size_t mark = room.stage.soundMark();
        room.stage.world.run(0.15f);
        EXPECT_EQ(room.stage.get<StateChangerObject>("Window").touchCount, count);
        EXPECT_EQ(room.stage.heardSince(mark).size(), static_cast<std::size_t>(count));
    }
    EXPECT_TRUE(linesStarting(room, "Save file holds values").empty());
}

struct Unreadable {
    const char* name;
    // A function and not a string, so the bytes are made when the test runs. The truncated row has
    // to build a whole stage for them, which should not happen while the test table is being set
    // up.
    std::string (*bytes)();
};

class UnreadableTest : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableTest, IsKeptAsideAndTheSceneStartsAsOnAFirstVisit) {
    SaverStage room;
    // Two bad files in a row in the same folder. The second must get the next number, so the copy
    // kept from the first is not overwritten.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("file " + std::to_string(n));
        // Round one adds nothing and round two adds one x, so the two files differ and the check
        // of the second copy cannot be met by the first one's contents.
        const std::string bytes = GetParam().bytes() + std::string(n - 1, 'x');
        room.writeBytes(bytes);
        room.reenter();
        room.waitForRestore();

        const fs::path aside = room.saveFile().string() + ".unreadable-" + std::to_string(n);
        EXPECT_FALSE(fs::exists(room.saveFile()));
        EXPECT_EQ(bytesOf(aside), bytes);
        const auto lines = linesStarting(room, "Save file cannot be read (");
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(n));
        EXPECT_THAT(lines.back(),
                    HasSubstr("it is kept as " + aside.string() + "; the scene starts as on a first visit"));
        // These are the orders of a first visit, the same 400, 403, 398 as in a room that never
        // had a save.
        EXPECT_THAT(ordersOf(room.stage.object("Cup")), ElementsAre(400, 403, 398));
        EXPECT_EQ(pathOf(&room.stage.transform("Table/Point 1/Plate")), "Table/Point 1/Plate");
    }
    room.saver().SaveTheState();
    // The bad file was moved out of the way, so a new save can take its name, and reading it back
    // must work.
    EXPECT_NO_THROW(room.saved());
}

// Takes a real save from a room of its own and returns the first half of it, so the file begins
// like a good one and breaks off in the middle.
std::string truncatedSave() {
    SaverStage room;
    room.saver().SaveTheState();
    const std::string bytes = bytesOf(room.saveFile());
    return bytes.substr(0, bytes.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableTest,
                         ::testing::Values(Unreadable{"empty", [] { return std::string(); }},
                                           Unreadable{"text",
                                                      [] { return std::string("{\"not\": \"a save\"}"); }},
                                           Unreadable{"truncated", truncatedSave}),
                         RowName());

} // namespace
