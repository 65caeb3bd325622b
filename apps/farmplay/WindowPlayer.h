#pragma once
// Plays the game in a window: the real clock, the mouse and touches (and the input script on
// top), the speakers when there are any. It ends when the window is closed or after --seconds,
// then writes --dump and a --screenshot of the last frame shown.

#include "Options.h"

#include <iosfwd>

namespace farmplay {

// 0 after the window closed; 2, with one line on `errors`, when an argument or a file is bad or
// there is no display.
int runWindow(const Options& options, std::ostream& errors);

} // namespace farmplay
