// farmplay: the game's front end, in a window or headless (see --help).

#include "HeadlessRunner.h"
#include "Options.h"
#include "WindowPlayer.h"

#include <iostream>
#include <string>
#include <vector>

// Parses the command line and hands the options to the headless or the window runner, whose result
// becomes the exit status. Bad arguments end with 2, and a request for help is answered before
// either runner starts.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string problem;
    const auto options = farmplay::parseOptions(arguments, problem);
    if (!options) {
        std::cerr << "farmplay: " << problem << " (see farmplay --help)\n";
        return 2;
    }
    if (options->help) {
        std::cout << farmplay::usage << '\n';
        return 0;
    }
    return options->headless ? farmplay::runHeadless(*options, std::cerr)
                             : farmplay::runWindow(*options, std::cerr);
}
