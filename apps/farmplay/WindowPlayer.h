#pragma once
// Plays the game in a window: the real clock, at most --fps frames a second, the mouse and
// touches (and the input script on top, its pixels of --screen scaled to the window), the
// speakers when there are any. It ends when the window is closed, the game quits or after
// --seconds, then writes --dump (with the --dump-at times the run reached) and a --screenshot of
// the last frame shown.

#include "Options.h"

#include <iosfwd>

namespace farmplay {

// 0 after the window closed or the game quit; 2, with one line on `errors`, when an argument or
// a file is bad or there is no display.
int runWindow(const Options& options, std::ostream& errors);

} // namespace farmplay
