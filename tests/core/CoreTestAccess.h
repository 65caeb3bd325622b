#pragma once
// The one definition of farm::TestAccess for the core tests: both test files use it, and two
// different definitions of a friend in one program would break the one-definition rule.

#include "core/CameraController.h"
#include "core/MainScript.h"

namespace farm {

struct TestAccess {
    // The desktop build reads the primary mouse button instead of touches; awake turns touches
    // back on, so call this after the scene is loaded.
    static void useMouse(MainScript& dispatcher) { dispatcher.isTouchEnabled = false; }
    static void useMouse(CameraController& panning) { panning.isTouchEnabled = false; }
};

} // namespace farm
