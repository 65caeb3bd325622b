#pragma once
// Runs the real farmplay binary for the tests of the front end, its output caught in files.

#include "TestWorld.h"

#include "platform/content/Json.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace apps_testing {

// The front end's scene, input and dump files.
inline const std::filesystem::path fixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

struct RunResult {
    int status = -1; // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// farmplay with these arguments and these variables added to its environment.
RunResult runFarmplay(const testing_support::TemporaryFolder& folder,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment = {});
// The same for another build of farmplay (FARMPLAY_QUIT_PROBE).
RunResult runProgram(const std::string& program, const testing_support::TemporaryFolder& folder,
                     const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment = {});

std::string contentsOf(const std::filesystem::path& file);

// A headless run of `scene` for `seconds` playing `input` (written into the folder), its dump
// written to `dump` and its saves kept in the folder's "data".
std::vector<std::string> headlessArguments(const testing_support::TemporaryFolder& folder,
                                           const std::string& scene, const std::string& seconds,
                                           const platform::Json& input, const std::filesystem::path& dump);

// The dump a run took at `t` (--dump-at); a test failure and an empty object when there is none.
const platform::Json& dumpAt(const platform::Json& dump, double t);
// A scene dump's object at this path of names, or null.
const platform::Json* findObject(const platform::Json& dump, const std::string& path);
// The same for an object the test cannot go on without: throws when it is missing.
const platform::Json& objectAt(const platform::Json& dump, const std::string& path);
// The fields of a dumped object's component of this type, or null.
const platform::Json* findFields(const platform::Json& object, const std::string& type);
// The same for a component the test cannot go on without: throws when it is missing.
const platform::Json& fieldsOf(const platform::Json& object, const std::string& type);

} // namespace apps_testing
