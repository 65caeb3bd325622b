// farmplay: the game's front end, in a window or headless (see --help).

#include "CommandLine.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return farmplay::runCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
