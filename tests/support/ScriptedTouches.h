#pragma once
// Events of the front end's input scripts.

#include "platform/content/Json.h"

namespace testing_support {

// Finger 0 going `type` ("down", "move", "up") at screen pixel (x, y), `t` seconds in.
inline platform::Json touchAtPixels(double t, const char* type, double x, double y) {
    return {{"t", t}, {"type", type}, {"finger", 0}, {"x", x}, {"y", y}};
}

} // namespace testing_support
