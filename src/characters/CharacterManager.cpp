#include "characters/CharacterManager.h"

namespace farm {
void CharacterManager::start() { Interactable::start(); }
void CharacterManager::InteractedWith() {}
void CharacterManager::GetActiveDressNumber() {}
void CharacterManager::ChangeMyDressTo(int) {}
void CharacterManager::ChangeLeftHandSorting(int) {}
void CharacterManager::ChangeRightHandSorting(int) {}
void CharacterManager::ResetMyAnimatorEventValues() {}
void CharacterManager::ResetMyCharacter() {}
void CharacterManager::ChangeMySortingOrderAccordingToWorld() {}
} // namespace farm
