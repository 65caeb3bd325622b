#pragma once
// Runs a scene without a window at a fixed frame rate, fed by an input script, and writes a
// dump of the scene (at the end and at the --dump-at times) and a screenshot of the last frame.
// A quit by the game ends the run after that frame, as if --seconds ended there.
// The game's log goes to standard output, line by line.

#include "Options.h"

#include <iosfwd>

namespace farmplay {

// 0 after a full run or a quit; 2, with one line on `errors`, when an argument or a file is bad.
int runHeadless(const Options& options, std::ostream& errors);

} // namespace farmplay
