#pragma once
// farmplay's command line run to its end: the help, a window or a headless run.

#include "Options.h"

#include <string>
#include <vector>

namespace farmplay {

// The exit status; `moreTypes` goes into the options (a test's own component types).
int runCommandLine(const std::vector<std::string>& arguments,
                   void (*moreTypes)(platform::ComponentRegistry&) = nullptr);

} // namespace farmplay
