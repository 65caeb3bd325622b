#include "FarmplayRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace apps_testing {

namespace {
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
} // namespace

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

RunResult runFarmplay(const testing_support::TemporaryFolder& folder,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment) {
    const auto out = folder.path() / "stdout.txt";
    const auto err = folder.path() / "stderr.txt";
    std::string command = "env";
    for (const auto& [name, value] : environment)
        command += " " + quoted(name + "=" + value);
    command += " " + quoted(FARMPLAY_BINARY);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " > " + quoted(out.string()) + " 2> " + quoted(err.string());
    const int raw = std::system(command.c_str());
    RunResult run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = contentsOf(out);
    run.err = contentsOf(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

} // namespace apps_testing
