#pragma once
// One frame of the engine as a draw list: the world's sprites as seen by the main camera (by
// sorting layer in the project's order, then sorting order, then depth, farther first), then the
// UI, then the frame's immediate-mode drawings (onGui), the lowest depth on top. A front end
// appends what it shows over the game (the services' banner and ad panels).

#include "platform/render/DrawList.h"

namespace platform {

class Engine;

void buildDrawList(Engine& engine, DrawList& list);

} // namespace platform
