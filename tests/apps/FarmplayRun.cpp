/*
 * Builds a shell command for a program, runs it to its end and hands back its exit status and
 * output, then helps tests look things up in the JSON dump it wrote. A test makes its argument
 * list first, runs with the same folder, and parses the dump file itself. The lookups copy
 * nothing: what they find points into the caller's JSON, which has to outlive it.
 */
#include "FarmplayRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace apps_testing {

namespace {
// Single quotes stop the shell from expanding anything; a quote inside the text closes them, adds
// an escaped quote and reopens them, so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
} // namespace

// A file that cannot be opened gives an empty string, not an error.
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> headlessArguments(const testing_support::TemporaryFolder& folder,
                                           const std::string& scene, const std::string& seconds,
                                           const platform::Json& input, const std::filesystem::path& dump) {
    // The input file is written while this list is built, so it exists before the program starts.
    return {"--headless",
            "--scene",
            scene,
            "--seconds",
            seconds,
            "--input",
            folder.write("input.json", input.dump()).string(),
            "--dump",
            dump.string(),
            "--data-dir",
            (folder.path() / "data").string()};
}

// Times reach the program as decimal text, so they are matched within 1e-6 rather than exactly.
const platform::Json& dumpAt(const platform::Json& dump, double t) {
    for (const platform::Json& scene : dump.at("at"))
        if (std::abs(scene.at("t").get<double>() - t) < 1e-6)
            return scene;
    ADD_FAILURE() << "no dump at " << t;
    // Static because the caller gets a reference that must stay valid after the return.
    static const platform::Json none = platform::Json::object();
    return none;
}

// Paths need not be unique; the first match wins.
const platform::Json* findObject(const platform::Json& dump, const std::string& path) {
    for (const platform::Json& object : dump.at("objects"))
        if (object.at("path") == path)
            return &object;
    return nullptr;
}

const platform::Json& objectAt(const platform::Json& dump, const std::string& path) {
    if (const platform::Json* object = findObject(dump, path))
        return *object;
    throw std::runtime_error("no object \"" + path + "\" in the dump");
}

const platform::Json* findFields(const platform::Json& object, const std::string& type) {
    for (const platform::Json& component : object.at("components"))
        if (component.at("type") == type)
            return &component.at("fields");
    return nullptr;
}

const platform::Json& fieldsOf(const platform::Json& object, const std::string& type) {
    if (const platform::Json* fields = findFields(object, type))
        return *fields;
    throw std::runtime_error("no " + type + " on " + object.at("path").dump());
}

RunResult runFarmplay(const testing_support::TemporaryFolder& folder,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment) {
    return runProgram(FARMPLAY_BINARY, folder, arguments, environment);
}

RunResult runProgram(const std::string& program, const testing_support::TemporaryFolder& folder,
                     const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment) {
    const auto out = folder.path() / "stdout.txt";
    const auto err = folder.path() / "stderr.txt";
    // With env in front, the variables add to the inherited ones for this one command.
    std::string command = "env";
    for (const auto& [name, value] : environment)
        command += " " + quoted(name + "=" + value);
    command += " " + quoted(program);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " > " + quoted(out.string()) + " 2> " + quoted(err.string());
    // Blocks until the command ends, so both files are complete when read below.
    const int raw = std::system(command.c_str());
    RunResult run;
    // The raw value is a wait status, not the exit code: on Linux, exit code 3 arrives as 768.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = contentsOf(out);
    run.err = contentsOf(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

} // namespace apps_testing
