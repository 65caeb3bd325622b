/*
 * Creates the instance lazily; resetStatics() destroys it, so don't keep a reference across a
 * reset.
 */
#include "services/GameManager.h"

namespace farm {

std::unique_ptr<GameManager> GameManager::instance;

GameManager& GameManager::Instance() {
    if (!instance)
        instance.reset(new GameManager());
    return *instance;
}

void GameManager::resetStatics() {
    instance.reset();
}

} // namespace farm
