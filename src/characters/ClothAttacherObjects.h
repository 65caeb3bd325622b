#pragma once
// A folded garment. Dropped on a character it swaps outfits with her: she wears the one it stood
// for, and it turns into the folded form of the one she wore and falls to the ground. It can be
// put on the points of placing areas like any item; let go where nothing takes it and no ground
// lies below, it goes home.

#include "core/Interactable.h"
#include "core/Platform.h"

#include <memory>
#include <string>
#include <vector>

namespace farm {

class CharacterManager;
class PlacingObjectData;

class ClothAttacherObjects final : public Interactable {
public:
    // Indexed like the characters' outfits.
    std::vector<std::shared_ptr<const Sprite>> arrayOfFoldedTextures;
    int currentIndexHolding = 0;
    std::string targetObjectTag;
    Ref<SpriteRenderer> mySpriteRenderer;

    void InteractedWith() override;
    // Falls onto the scene's nearest "Ground" object, then takes its height ordering.
    void GoToGround();

protected:
    void start() override;

private:
    // The first entry of arrayOfAreasToCollideWith listing the collider that takes the garment;
    // false when none does. below: the ray found the area, so no sound and no shrink-away.
    bool PlaceInListedArea(const Collider2D& collider, PlacingObjectData& area, bool below);
    void ShrinkAwayAndShowAgainAtTheStart();
    // She wears the outfit the garment stood for; it shows the folded one she wore, and falls.
    void DressTheCharacter(CharacterManager& character);
    // The scene's "Ground" object nearest to the garment; reported when there is none.
    const GameObject* NearestGround();
    // Onto the nearest ground, in front of the character it came off and never past the floor's
    // front edge.
    void FallInFrontOf(const Transform& character);
    // To height y over 0.5 s, then the height ordering.
    void FallTo(float y);
};

} // namespace farm
