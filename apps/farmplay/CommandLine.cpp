/*
 * Parses the arguments and hands them to the headless or the windowed run, whose status it
 * returns. Bad arguments give status 2 and one line on standard error; help gives 0 before a
 * project is read.
 */
#include "CommandLine.h"

#include "HeadlessRunner.h"
#include "WindowPlayer.h"

#include <iostream>

namespace farmplay {

int runCommandLine(const std::vector<std::string>& arguments,
                   void (*moreTypes)(platform::ComponentRegistry&)) {
    std::string problem;
    auto options = parseOptions(arguments, problem);
    if (!options) {
        std::cerr << "farmplay: " << problem << " (see farmplay --help)\n";
        return 2;
    }
    if (options->help) {
        std::cout << usage << '\n';
        return 0;
    }
    options->moreTypes = moreTypes;
    return options->headless ? runHeadless(*options, std::cerr) : runWindow(*options, std::cerr);
}

} // namespace farmplay
