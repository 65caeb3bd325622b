#pragma once
// The size of the picture the game draws into, in pixels.

namespace platform {

struct Screen {
    int width = 1920;
    int height = 1080;

    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};

} // namespace platform
