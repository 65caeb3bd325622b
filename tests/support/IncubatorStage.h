#pragma once
// An egg incubator on the drag stage: five chick points in a row, each a placing area whose one
// point is its egg spot, two doors driven by the machine (spots 0-2 and 3-4) that whoosh open and
// pop shut, a lamp, the start and open buttons, the two counters with their buttons, and a tray
// of five eggs below.

#include "DragStage.h"

#include "activities/ChickMachine.h"
#include "activities/EggHatchController.h"
#include "platform/ui/Ui.h"
#include "props/LockerObject.h"

#include <initializer_list>
#include <string>

namespace incubator_stage {

using namespace drag_stage;

constexpr int spotCount = 5;
// Steps of the routine, in seconds after the start button.
constexpr float firstSwap = 2.0f;
constexpr float swapGap = 1.0f;
constexpr float openingWait = 2.0f;
// The top of the floor a chick carried off falls onto.
constexpr float shedFloorY = -4.0f;

inline std::string pointId(int i) {
    return "point-" + std::to_string(i);
}
inline std::string spotPath(int i) {
    return "Incubator/Chick Point " + std::to_string(i) + "/Egg Spot " + std::to_string(i);
}
inline std::string trayPointPath(int i) {
    return "Tray/Tray Point " + std::to_string(i);
}
inline std::string eggName(int i) {
    return "Egg " + std::to_string(i);
}

inline Json door(const std::string& id, int firstSpot, int lastSpot) {
    Json areas = Json::array();
    for (int i = firstSpot; i <= lastSpot; ++i)
        areas.push_back("#" + pointId(i) + ":BoxCollider2D");
    return {{"id", id},
            {"name", id},
            {"components",
             {{{"type", "LockerObject"},
               {"isAngleBased", false},
               {"isWorkingIndependently", false},
               {"arrayOfAreaUnderConsidration", areas},
               {"OpenStateImage", "#" + id + "-open"},
               {"CloseStateImage", "#" + id + "-closed"},
               {"openingSound", "sounds/whoosh.wav"},
               {"closingSound", "sounds/pop.wav"}}}},
            {"children",
             {{{"id", id + "-open"}, {"name", "Open"}}, {{"id", id + "-closed"}, {"name", "Closed"}}}}};
}

inline std::string eggId(int i) {
    return "egg-" + std::to_string(i);
}

// The machine's field naming every egg of the tray as its nest's.
inline Json nestEggs() {
    Json eggs = Json::array();
    for (int i = 0; i < spotCount; ++i)
        eggs.push_back("#" + eggId(i) + ":Interactable");
    return {{"arrayOfNestEggs", eggs}};
}

inline Json button(const std::string& id, bool active = true) {
    return {{"id", id}, {"name", id}, {"active", active}, {"components", {{{"type", "UiButton"}}}}};
}

inline Json label(const std::string& id, const std::string& text) {
    return {{"id", id}, {"name", id}, {"components", {{{"type", "UiText"}, {"text", text}}}}};
}

// `machine` fields replace the defaults (a missing eggTemplate, say).
inline Json incubatorObjects(const Json& machine = Json::object()) {
    Json points = Json::array();
    Json pointRefs = Json::array();
    Json areaRefs = Json::array();
    for (int i = 0; i < spotCount; ++i) {
        const std::string n = std::to_string(i);
        points.push_back({{"id", pointId(i)},
                          {"name", "Chick Point " + n},
                          {"transform", {{"position", {-4.0f + 2.0f * static_cast<float>(i), 1.0f}}}},
                          {"components",
                           {{{"type", "BoxCollider2D"}, {"size", {1.8, 1.8}}, {"isTrigger", true}},
                            {{"type", "PlacingObjectData"},
                             {"isManualMode", true},
                             {"sortingOrderOfPlacingObject", 50},
                             {"arrayOfPoints", {"#spot-" + n}}}}},
                          {"children", {{{"id", "spot-" + n}, {"name", "Egg Spot " + n}}}}});
        pointRefs.push_back("#" + pointId(i));
        areaRefs.push_back("#" + pointId(i) + ":BoxCollider2D");
    }
    points.push_back({{"id", "lamp"}, {"name", "Lamp"}, {"active", false}});
    points.push_back(door("left-door", 0, 2));
    points.push_back(door("right-door", 3, 4));

    Json fields = {{"type", "ChickMachine"},
                   {"arrayOfChickPoints", pointRefs},
                   {"eggTemplate", "templates/hatching-egg.json"},
                   {"LightObject", "#lamp"},
                   {"onButton", "#on-button"},
                   {"offButton", "#off-button"},
                   {"arrayOfDoors", {"#left-door:LockerObject", "#right-door:LockerObject"}},
                   {"dayCounterDisplay", "#days:UiText"},
                   {"increaseDayButton", "#day-plus:UiButton"},
                   {"deincreaseDayButton", "#day-minus:UiButton"},
                   {"TempCounterDisplay", "#temp:UiText"},
                   {"increaseTempButton", "#temp-plus:UiButton"},
                   {"deincreaseTempButton", "#temp-minus:UiButton"},
                   {"hatchingSound", "sounds/chime.wav"}};
    fields.update(machine);

    Json trayPoints = Json::array();
    Json trayRefs = Json::array();
    for (int i = 0; i < spotCount; ++i) {
        const std::string n = std::to_string(i);
        Json egg = itemObject(eggName(i), {0.0f, 0.0f}, 20, {{"arrayOfAreasToCollideWith", areaRefs}});
        egg["id"] = eggId(i);
        trayPoints.push_back({{"id", "tray-" + n},
                              {"name", "Tray Point " + n},
                              {"transform", {{"position", {-4.0f + 2.0f * static_cast<float>(i), 0.0f}}}},
                              {"children", {egg}}});
        trayRefs.push_back("#tray-" + n);
    }

    return Json::array(
        {{{"id", "incubator"}, {"name", "Incubator"}, {"components", {fields}}, {"children", points}},
         {{"id", "tray"},
          {"name", "Tray"},
          {"transform", {{"position", {0, -3}}}},
          {"components",
           {{{"type", "BoxCollider2D"}, {"size", {10, 1}}, {"isTrigger", true}},
            {{"type", "PlacingObjectData"}, {"arrayOfPoints", trayRefs}}}},
          {"children", trayPoints}},
         {{"name", "Floor"},
          {"tag", "Ground"},
          {"transform", {{"position", {0, shedFloorY}}}},
          {"components", {{{"type", "BoxCollider2D"}, {"size", {20, 1}}, {"offset", {0, -0.5}}}}}},
         button("on-button", false),
         button("off-button"),
         label("days", "21"),
         button("day-plus"),
         button("day-minus"),
         label("temp", "37.5"),
         button("temp-plus"),
         button("temp-minus")});
}

class IncubatorStage : public DragStage {
public:
    explicit IncubatorStage(const Json& machine = Json::object())
        : DragStage({}, incubatorObjects(machine)) {}

    farm::ChickMachine& machine() { return get<farm::ChickMachine>("Incubator"); }
    Transform& spot(int i) { return transform(spotPath(i)); }
    GameObject& egg(int i) { return object(trayPointPath(i) + "/" + eggName(i)); }
    UiButton& button(const std::string& name) { return get<UiButton>(name); }
    UiText& label(const std::string& name) { return get<UiText>(name); }
    bool doorsOpen() {
        for (int i = 0; i < spotCount; ++i)
            if (!get<Collider2D>("Incubator/Chick Point " + std::to_string(i)).enabled())
                return false;
        return true;
    }
    bool doorsClosed() {
        for (int i = 0; i < spotCount; ++i)
            if (get<Collider2D>("Incubator/Chick Point " + std::to_string(i)).enabled())
                return false;
        return true;
    }
    farm::LockerObject& door(const std::string& name) { return get<farm::LockerObject>("Incubator/" + name); }
    bool lampOn() { return object("Incubator/Lamp").activeSelf(); }
    bool running() { return object("on-button").activeSelf() && !object("off-button").activeSelf(); }

    // Puts egg i into spot `at` as a finished drop leaves it.
    void putEgg(int i, int at) {
        Transform& egg = this->egg(i).transform();
        egg.setParent(&spot(at));
        egg.setLocalPosition(Vec3(0.0f));
    }
    // The machine opened as a child would find it after tapping it open.
    void open() {
        machine().OnButton();
        world.step();
    }
    // Opens the machine and puts egg i into spot i for each i given.
    void openAndFill(std::initializer_list<int> spots) {
        open();
        for (int i : spots)
            putEgg(i, i);
    }
    // Presses start and lets `seconds` pass.
    void startAndRun(float seconds) {
        button("off-button").click();
        world.run(seconds);
    }
    // Seconds of game time since the engine started.
    double now() { return world.engine().time().time(); }
};

} // namespace incubator_stage
