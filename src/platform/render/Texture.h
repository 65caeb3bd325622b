#pragma once
// A picture made at run time from pixels (a downloaded image), drawn like an art file's picture.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows from the top, 4 bytes a pixel
    // Front ends cache uploads by id and revision: a new id for every texture made, a new
    // revision whenever its pixels change.
    std::uint64_t id = 0;
    std::uint64_t revision = 0;

    static std::shared_ptr<Texture> blank(int width, int height);
};

} // namespace platform
