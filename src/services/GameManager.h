#pragma once
// The game-wide holder of values that outlive scenes: the cross-promotion's answers. One
// instance per run, made on first access; nothing of it is saved.

#include "platform/render/Texture.h"

#include <memory>
#include <optional>
#include <string>

namespace farm {

class GameManager {
public:
    static GameManager& Instance();
    // A fresh launch: the next access makes a new, empty instance.
    static void resetStatics();

    std::shared_ptr<platform::Texture> texture;
    // Null until fetched; an empty link that was fetched counts as set.
    std::optional<std::string> link;
    std::string boolyesno;

private:
    GameManager() = default;

    static std::unique_ptr<GameManager> instance;
};

} // namespace farm
