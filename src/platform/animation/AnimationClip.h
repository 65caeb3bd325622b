#pragma once
// An animation as the animator plays it: its name (the name of the animator state that plays
// it), its length and whether it loops. Loaded from content/animations/*.json:
//   {"name": "Open", "length": 1.0, "loop": false}

#include <string>

namespace platform {

struct AnimationClip {
    std::string path; // content path
    std::string name;
    float length = 0.0f;
    bool loop = false;
};

} // namespace platform
