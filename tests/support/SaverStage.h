/*
 * Builds the room as JSON, turns it into scene text and plays that text in a world that outlives
 * each opening. The free functions assemble objects whose "#id" references tie the saver's lists
 * to the items, areas and props; sceneText() adds them to the drag rig. SaverStage keeps the
 * resulting string, so reenter() starts from the same arrangement while the world and its data
 * folder carry over. Tests can plant a save file before reentering, or decode the one on disk
 * afterwards.
 */
#pragma once
// A small farm room on the drag stage that remembers its arrangement: a cup with a handle and a
// saucer, a hat drawn on the character layer, a stool in a room, a table whose plate settles on
// its points, a cupboard shelf whose spoon is locked in, a lamp switch, a window with three
// curtains, an egg basket, and the StateSaverAndLoader that lists them. Leaving and entering
// again is opening the same scene file again; the save file lives in the world's data folder.

#include "DragStage.h"

#include "persistence/LevelDataFile.h"
#include "persistence/StateSaverAndLoader.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace saver_stage {

using namespace drag_stage;

// The saver's lists name the items in this order: entry i of the per-item arrays.
inline const char* const savedItems[] = {"Cup",        "Hat",       "Room/Stool", "Shelf/Point 0/Spoon",
                                         "Nest/Egg 0", "Nest/Egg 1"};
// Indexes savedItems and must also match arrayOfObjectStateToSave in roomObjects(): Spoon is 3,
// which is "Shelf/Point 0/Spoon" here and "#spoon:Interactable" there. A new item has to go into
// all three at the same position.
enum SavedItem { Cup, Hat, Stool, Spoon, Egg0, Egg1 };

inline Json withId(Json object, const std::string& id) {
    object["id"] = id;
    return object;
}

inline Json point(const std::string& id, const std::string& name, Vec2 at,
                  const Json& children = Json::array()) {
    return {{"id", id}, {"name", name}, {"transform", {{"position", {at.x, at.y}}}}, {"children", children}};
}

// The two point references are built from `id`, so `children` must hold objects with those ids:
// "table" needs "table-0" and "table-1".
inline Json area(const std::string& id, const std::string& name, Vec2 at, const Json& children) {
    return {{"id", id},
            {"name", name},
            {"transform", {{"position", {at.x, at.y}}}},
            {"components",
             {{{"type", "BoxCollider2D"}, {"size", {3, 2}}, {"isTrigger", true}},
              {{"type", "PlacingObjectData"},
               {"arrayOfPoints", {"#" + id + "-0", "#" + id + "-1"}},
               {"isManualMode", true},
               {"sortingOrderOfPlacingObject", 30}}}},
            {"children", children}};
}

inline Json sprite(int order, const std::string& layer = "Default") {
    return {{"type", "SpriteRenderer"},
            {"sprite", "art/items/egg.svg"},
            {"sortingOrder", order},
            {"sortingLayer", layer}};
}

// `saverFields` go into the StateSaverAndLoader.
inline Json roomObjects(const Json& saverFields = Json::object()) {
    Json cup = withId(itemObject("Cup", {-3.0f, 1.0f}, 20), "cup");
    // The children's orders lie on both sides of the 20 passed for the cup, the handle 3 above and
    // the saucer 2 below, so a change to the cup's order can be checked against offsets of both
    // signs.
    cup["children"] = {{{"name", "Handle"}, {"components", {sprite(23)}}},
                       {{"name", "Saucer"}, {"components", {sprite(18)}}}};
    Json hat = withId(itemObject("Hat", {0.0f, -2.0f}, 12), "hat");
    // Relies on itemObject() listing the component that carries the sorting layer first.
    hat["components"][0]["sortingLayer"] = "Character_Layer";
    // Starts under the table itself, not under a point: 0.1 left of Point 1 and 0.3 above it. None
    // of the saver's lists names the plate.
    Json plate =
        itemObject("Plate", {0.9f, 0.3f}, 8, {{"arrayOfAreasToCollideWith", {"#table:BoxCollider2D"}}});
    Json spoon = withId(itemObject("Spoon", {0.0f, 0.0f}, 6), "spoon");
    Json eggs = Json::array({withId(itemObject("Egg 0", {0.0f, 0.0f}, 10), "egg-0"),
                             withId(itemObject("Egg 1", {1.0f, 0.0f}, 11), "egg-1")});

    // Besides the items, arrayOfAllObjects names the parents they start under (room, shelf-0,
    // nest) and the empty shelf-1. The cup stands first and last, so its eleven entries name ten
    // objects.
    Json saver = {{"type", "StateSaverAndLoader"},
                  {"arrayOfObjectStateToSave",
                   {"#cup:Interactable", "#hat:Interactable", "#stool:Interactable", "#spoon:Interactable",
                    "#egg-0:Interactable", "#egg-1:Interactable"}},
                  {"arrayOfPlacingObjectsToRefresh", {"#table:PlacingObjectData"}},
                  {"arrayOfGeneratorsObjects", {"#basket:ObjectGenerator"}},
                  {"arrayOfSwitcherObjects", {"#lamp:SwitcherObject"}},
                  {"arrayOfStateChangerObjects", {"#window:StateChangerObject"}},
                  {"arrayOfAllObjects",
                   {"#cup", "#hat", "#stool", "#room", "#spoon", "#shelf-0", "#shelf-1", "#egg-0", "#egg-1",
                    "#nest", "#cup"}},
                  {"arrayOfInteractableForInitStoringOrder", {"#cup", "#hat"}}};
    // Works key by key: a list given in `saverFields` replaces the whole default list and is not
    // appended to it.
    saver.update(saverFields);

    const auto prop = [](const std::string& id, const std::string& name, Vec2 at, const Json& component,
                         const Json& children = Json::array()) {
        return Json{{"id", id},
                    {"name", name},
                    {"transform", {{"position", {at.x, at.y}}}},
                    {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}}, component}},
                    {"children", children}};
    };
    Json window = prop(
        "window", "Window", {-6.0f, 0.0f},
        {{"type", "StateChangerObject"},
         {"isSpriteBased", true},
         {"arrayOfSpritesToChangeWith", {"art/items/apple.svg", "art/items/carrot.svg", "art/items/egg.svg"}},
         {"tappingSound", "sounds/chime.wav"}});
    // The starting picture is none of the three the window changes between, so the two cases can
    // be told apart by sprite.
    window["components"].push_back({{"type", "SpriteRenderer"}, {"sprite", "art/items/milk-bottle.svg"}});
    // Names and nesting here must agree with the paths in savedItems; renaming "Point 0" of the
    // shelf, for one, would break the spoon's path.
    return Json::array(
        {{{"name", "Saver"}, {"components", {saver}}},
         cup,
         hat,
         {{"id", "room"},
          {"name", "Room"},
          {"transform", {{"position", {1, 0}}}},
          {"children", {withId(itemObject("Stool", {0.0f, -3.0f}, 14), "stool")}}},
         area("table", "Table", {3.0f, -1.0f},
              {point("table-0", "Point 0", {-1.0f, 0.0f}), point("table-1", "Point 1", {1.0f, 0.0f}), plate}),
         area("shelf", "Shelf", {-4.0f, 3.0f},
              {point("shelf-0", "Point 0", {-1.0f, 0.0f}, Json::array({spoon})),
               point("shelf-1", "Point 1", {1.0f, 0.0f})}),
         {{"name", "Cupboard"},
          {"components",
           {{{"type", "LockerObject"},
             {"arrayOfAreaUnderConsidration", {"#shelf:BoxCollider2D"}},
             {"isWorkingIndependently", false},
             {"isAngleBased", false}}}}},
         prop("lamp", "Lamp", {-6.0f, -3.0f},
              {{"type", "SwitcherObject"},
               {"arrayOfToTurnOn", {"#glow"}},
               {"tappingSound", "sounds/tap.wav"}}),
         {{"id", "glow"}, {"name", "Glow"}, {"active", false}},
         window,
         {{"id", "nest"}, {"name", "Nest"}, {"transform", {{"position", {6, 3}}}}, {"children", eggs}},
         prop("basket", "Basket", {6.0f, -3.0f},
              {{"type", "ObjectGenerator"},
               {"arrayOfObjectsHolding", {"#egg-0", "#egg-1"}},
               {"isObjectToHideAutoAtStart", true},
               {"isGenerateInfinite", false},
               {"instantiationPoint", "#drop"}}),
         {{"id", "drop"}, {"name", "Drop"}, {"transform", {{"position", {6, -1}}}}}});
}

inline std::string sceneText(const Json& objects) {
    Json scene = readFixture("drag-rig.json");
    for (const Json& object : objects)
        scene["objects"].push_back(object);
    return scene.dump();
}

class SaverStage {
public:
    // The save file goes to `dataFolder` when one is given.
    explicit SaverStage(const Json& objects = roomObjects(),
                        const std::optional<std::filesystem::path>& dataFolder = std::nullopt)
        : text_(sceneText(objects)) {
        // Comes before the scene is opened, so that nothing in the room runs against the world's
        // earlier data folder.
        if (dataFolder)
            stage.world.engine().setDataFolder(*dataFolder);
        stage.world.openSceneText(text_);
        stage.world.step();
    }

    // Leaving and entering the scene again: its first frame has run.
    void reenter() {
        stage.world.openSceneText(text_);
        stage.world.step();
    }
    // The rest of the second before the restore, and a frame past it.
    void waitForRestore() { stage.world.run(1.05f); }

    // Needs an open scene with a StateSaverAndLoader in it; the pointer is not checked, so custom
    // `objects` must include one.
    farm::StateSaverAndLoader& saver() { return *farm::StateSaverAndLoader::instance; }
    std::filesystem::path saveFile() { return stage.world.engine().dataFolder() / "scene.dat"; }
    // Decodes the file anew at each call, so it shows what is on disk, not what the saver holds in
    // memory.
    farm::MyLevelData saved() { return farm::readLevelData(bytesOf(saveFile())).data; }
    void writeSave(const farm::MyLevelData& data) { writeBytes(farm::writeLevelData(data)); }
    // Takes raw bytes, so a test can also plant content that writeLevelData() would not produce.
    // Earlier content is replaced, and the temporary stream closes at the end of its statement, so
    // the file is complete on return.
    void writeBytes(const std::string& bytes) {
        // An output stream does not create folders; without this the write would fail silently in
        // a data folder that does not exist yet.
        std::filesystem::create_directories(saveFile().parent_path());
        std::ofstream(saveFile(), std::ios::binary) << bytes;
    }

    // The path names the item's starting parent. Take the reference before moving an item
    // elsewhere, since the path no longer describes it afterwards.
    farm::Interactable& item(SavedItem which) { return stage.item(savedItems[which]); }
    std::size_t logged(const std::string& text) { return stage.world.log().count(text); }

    // Begins with no extra objects and its first frame held; the constructor body then sets the
    // folder and opens the room.
    DragStage stage{{}, Json::array(), FirstFrame::Hold};

private:
    std::string text_;
};

} // namespace saver_stage
