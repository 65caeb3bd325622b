#pragma once
// A draggable figure: an item with outfits (one worn at a time), two hands that hold items, and
// its own drop. Dropped where nothing takes it, it goes back to the character bar or to where it
// was picked up. Its clips call the hand-sorting operations to draw an arm before or behind it.

#include "core/Interactable.h"

#include <string>
#include <vector>

namespace farm {

class CharacterBarController;
class PlacingObjectData;

class CharacterManager final : public Interactable {
public:
    std::vector<Ref<GameObject>> arrayOfDress;
    int currentDressNumber = 0;
    bool AutoGetParts = false;
    // Entry 0 the left hand, entry 1 the right hand.
    std::vector<Ref<Transform>> arrayOfHands = std::vector<Ref<Transform>>(2);
    std::vector<Ref<PlacingObjectData>> arrayOfBodyParts;

    void InteractedWith() override;
    // Index of the last active outfit; unchanged when none is active.
    void GetActiveDressNumber();
    // Shows only the outfit at index; currentDressNumber is the caller's to write.
    void ChangeMyDressTo(int index);
    void ChangeLeftHandSorting(int orderNumber);
    void ChangeRightHandSorting(int orderNumber);
    void ResetMyAnimatorEventValues();

protected:
    void start() override;

private:
    friend struct CharacterTestAccess;

    void ResetMyCharacter();
    // The character's own height ordering: items standing just behind it lift it above them.
    void ChangeMySortingOrderAccordingToWorld();

    // Area matching for one collider: the first entry of arrayOfAreasToCollideWith listing it
    // that seats the character; false when none does. glideDown: the ray found it below.
    bool SeatInListedArea(const Collider2D& collider, PlacingObjectData& area, const char* logLine,
                          bool glideDown);
    void SeatOnPoint(PlacingObjectData& area, Transform& point);
    // The bar's free standing point nearest to the character; null without a bar or its points.
    Transform* FreeStandingPoint(const CharacterBarController* bar) const;
    void BackToThePickUpPosition();
    // Draws one arm mesh (a child of "SpriteMeshes") in front of or behind the character.
    void SortArmMesh(const std::string& arm, int orderNumber);

    bool stopRecursion = false;
    bool stopAnimationEvent = false;
};

} // namespace farm
