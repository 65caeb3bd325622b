#pragma once
// The farmer of the character tests, built as the game's characters are: tagged "Character", an
// animator, three outfits of which the first is worn, arms "LeftArm_3" and "RightArm_3" whose
// first child is the hand (and its first child the holding point), and the arm meshes under
// "SpriteMeshes". Her renderers are drawn at 10 (body), 11 (outfits), 12 and 13 (arm meshes).

#include "DragStage.h"

#include "characters/CharacterManager.h"

namespace character_stage {

using namespace drag_stage;

// The set-up of a drop case that leaves the stage as it is.
inline const auto leaveAsIs = [](DragStage&) {};
// The scale of something resting where nothing resizes it.
inline const Vec3 unscaled{1.0f};
// Carried at height 1 and above, the top of the picture, the item mover scales a thing to 0.4.
inline const Vec3 carriedScale{0.4f};

inline Json farmerObject(Vec2 at, const Json& managerFields = Json::object()) {
    Json farmer = Json::parse(R"({
        "id": "farmer", "name": "Farmer", "tag": "Character",
        "components": [
            {"type": "SpriteRenderer", "sprite": "art/items/egg.svg", "sortingOrder": 10},
            {"type": "BoxCollider2D", "size": [0.6, 0.9]},
            {"type": "Animator", "clips": ["animations/carrot-still.json", "animations/juicer-spin.json"]},
            {"type": "CharacterManager", "AutoGetParts": true, "arrayOfDress": ["#dress-0", "#dress-1", "#dress-2"]}],
        "children": [
            {"id": "dress-0", "name": "Dress 0",
             "components": [{"type": "SpriteRenderer", "sprite": "art/items/apple.svg", "sortingOrder": 11}]},
            {"id": "dress-1", "name": "Dress 1", "active": false,
             "components": [{"type": "SpriteRenderer", "sprite": "art/items/apple.svg", "sortingOrder": 11}]},
            {"id": "dress-2", "name": "Dress 2", "active": false,
             "components": [{"type": "SpriteRenderer", "sprite": "art/items/apple.svg", "sortingOrder": 11}]},
            {"name": "LeftArm_3", "children": [{"name": "Left Hand", "children": [{"name": "Left Hold"}]}]},
            {"name": "RightArm_3", "children": [{"name": "Right Hand", "children": [{"name": "Right Hold"}]}]},
            {"name": "SpriteMeshes", "children": [
                {"name": "LeftArm_2", "components": [{"type": "SkinnedSpriteMesh", "sprite": "art/items/carrot.svg",
                                                      "sortingOrder": 12}]},
                {"name": "RightArm_2", "components": [{"type": "SkinnedSpriteMesh", "sprite": "art/items/carrot.svg",
                                                       "sortingOrder": 13}]}]}]})");
    farmer["transform"] = {{"position", {at.x, at.y}}};
    farmer["components"][3].update(managerFields);
    return farmer;
}

// A trigger area of `size` at `at`, drawing what it takes at `order`; `points` are its children
// (name and local position), in order.
inline Json areaObject(const std::string& id, const std::string& name, Vec2 at, Vec2 size, int order,
                       const std::vector<std::pair<std::string, Vec2>>& points = {},
                       const Json& areaFields = Json::object()) {
    Json area = {
        {"type", "PlacingObjectData"}, {"isManualMode", true}, {"sortingOrderOfPlacingObject", order}};
    Json children = Json::array();
    Json pointRefs = Json::array();
    for (const auto& [pointName, local] : points) {
        const std::string pointId = id + "-" + std::to_string(children.size());
        children.push_back(
            {{"id", pointId}, {"name", pointName}, {"transform", {{"position", {local.x, local.y}}}}});
        pointRefs.push_back("#" + pointId);
    }
    area["arrayOfPoints"] = pointRefs;
    area.update(areaFields);
    return {
        {"id", id},
        {"name", name},
        {"transform", {{"position", {at.x, at.y}}}},
        {"components", {{{"type", "BoxCollider2D"}, {"size", {size.x, size.y}}, {"isTrigger", true}}, area}},
        {"children", children}};
}

inline Json groundObject(const std::string& name, Vec2 at, Vec2 size) {
    return {{"name", name},
            {"tag", "Ground"},
            {"transform", {{"position", {at.x, at.y}}}},
            {"components", {{{"type", "BoxCollider2D"}, {"size", {size.x, size.y}}, {"isTrigger", true}}}}};
}

} // namespace character_stage
