#pragma once
// Runs the real farmplay binary for the tests of the front end, its output caught in files.

#include "TestWorld.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace apps_testing {

struct RunResult {
    int status = -1; // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// farmplay with these arguments and these variables added to its environment.
RunResult runFarmplay(const testing_support::TemporaryFolder& folder,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment = {});

std::string contentsOf(const std::filesystem::path& file);

} // namespace apps_testing
