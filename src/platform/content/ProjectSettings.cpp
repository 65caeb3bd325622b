/*
 * Turns the project's JSON object into a ProjectSettings value, or throws ContentError at the
 * first fault it meets. load parses the file and passes its path on as the label that starts the
 * messages. fromJson refuses unknown keys first, then stores one setting at a time and checks it
 * with the class's own lookups on the half-filled result, so a list has to be stored before its
 * check, and the scenes before the first scene. The two optional values sit behind shared pointers
 * to const data, so copies of the settings share them.
 */
#include "platform/content/ProjectSettings.h"

#include "platform/base/FileRead.h"
#include "platform/content/ContentError.h"
#include "platform/content/Json.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace platform {

namespace {
// Holds references to the JSON and the label, so it must not outlive either.
class SettingsReader {
public:
    SettingsReader(const Json& settings, const std::string& label) : settings_(settings), label_(label) {}

    [[noreturn]] void fail(const std::string& key, const std::string& problem) const {
        throw ContentError(label_ + ": " + quotedPiece(key) + ": " + problem);
    }

    // Nothing is converted: a key that is present but null counts as the wrong type, not as
    // missing. fail does not return, which is what makes the dereferences after it valid.
    const Json& require(const std::string& key, Json::value_t type, const char* expected) const {
        auto found = settings_.find(key);
        if (found == settings_.end())
            fail(key, "missing");
        if (found->type() != type)
            fail(key, std::string("expected ") + expected + ", found " + describeJsonType(*found));
        return *found;
    }

    std::string string(const std::string& key) const {
        return require(key, Json::value_t::string, "a string").get<std::string>();
    }

    // Keeps the order of the file, since a sorting layer's id is its position in this list. An
    // empty array passes here; fromJson refuses it afterwards by looking for "Default" or
    // "Untagged".
    std::vector<std::string> uniqueNames(const std::string& key) const {
        const Json& list = require(key, Json::value_t::array, "an array of names");
        std::vector<std::string> names;
        for (const Json& entry : list) {
            if (!entry.is_string() || entry.get<std::string>().empty())
                fail(key, "every entry must be a non-empty string");
            if (std::find(names.begin(), names.end(), entry.get<std::string>()) != names.end())
                fail(key, quotedPiece(entry.get<std::string>()) + " is listed twice");
            names.push_back(entry.get<std::string>());
        }
        return names;
    }

private:
    const Json& settings_;
    const std::string& label_;
};

// The app id names the data folder, so it may not hold anything a path would read as structure.
bool isSafeAppId(const std::string& id) {
    // Refusing a leading dot rules out "." and ".."; "a..b" passes, because with no slash allowed
    // it is still one folder name.
    if (id.empty() || id.front() == '.')
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_';
    });
}
} // namespace

ProjectSettings ProjectSettings::load(const std::filesystem::path& file) {
    return fromJson(readJsonFile(file, file.string()), file.string());
}

ProjectSettings ProjectSettings::fromJson(const Json& settings, const std::string& label) {
    if (!settings.is_object())
        throw ContentError(label + ": expected an object of settings");
    static const std::set<std::string> known = {"appId",  "sortingLayers", "physicsLayers", "tags",
                                                "scenes", "firstScene",    "game",          "services"};
    // Runs before the required keys are read, so a misspelt "tag" is reported as unknown rather
    // than as a missing "tags".
    for (const auto& [key, value] : settings.items())
        if (!known.contains(key))
            throw ContentError(label + ": " + quotedPiece(key) + ": unknown setting");

    SettingsReader reader(settings, label);
    ProjectSettings project;

    project.appId_ = reader.string("appId");
    if (!isSafeAppId(project.appId_))
        reader.fail("appId", "only letters, digits, '.', '-' and '_' are allowed, not starting with '.'");

    project.sortingLayers_ = reader.uniqueNames("sortingLayers");
    // ["Back", "Default"] gives 1 and an empty list gives -1, so both are refused.
    if (project.sortingLayerId("Default") != 0)
        reader.fail("sortingLayers", "the first sorting layer must be \"Default\"");

    const Json& layers = reader.require("physicsLayers", Json::value_t::object, "an object of name: number");
    std::set<int> numbers;
    // The integer test comes first because get throws an error of its own on a string. 3.0 is
    // refused too, being stored as a float.
    for (const auto& [name, number] : layers.items()) {
        // Read wide, so a number past the range of int cannot wrap round into a valid layer.
        if (!number.is_number_integer() || number.get<std::int64_t>() < 0 || number.get<std::int64_t>() > 31)
            reader.fail("physicsLayers", quotedPiece(name) + " needs a layer number from 0 to 31");
        // second is false when the number was already in the set. Names need no such check,
        // because the keys of a JSON object are unique.
        if (!numbers.insert(number.get<int>()).second)
            reader.fail("physicsLayers",
                        "layer number " + std::to_string(number.get<int>()) + " is used twice");
        project.physicsLayers_.push_back({name, number.get<int>()});
    }
    std::sort(project.physicsLayers_.begin(), project.physicsLayers_.end(),
              [](const PhysicsLayer& a, const PhysicsLayer& b) { return a.number < b.number; });
    if (project.physicsLayerNumber("Default") != 0)
        reader.fail("physicsLayers", "\"Default\" must be layer 0");

    project.tags_ = reader.uniqueNames("tags");
    if (!project.hasTag("Untagged"))
        reader.fail("tags", "\"Untagged\" must be listed");

    const Json& scenes = reader.require("scenes", Json::value_t::array, "an array of {name, file}");
    for (const Json& scene : scenes) {
        if (!scene.is_object() || scene.size() != 2 || !scene.contains("name") || !scene.contains("file") ||
            !scene["name"].is_string() || !scene["file"].is_string())
            reader.fail("scenes", "every entry must be {\"name\": ..., \"file\": ...}");
        SceneEntry entry{scene["name"].get<std::string>(), scene["file"].get<std::string>()};
        if (project.findScene(entry.name))
            reader.fail("scenes", quotedPiece(entry.name) + " is listed twice");
        project.scenes_.push_back(std::move(entry));
    }

    project.firstScene_ = reader.string("firstScene");
    // An empty catalogue ends here as well, since no name can be found in it.
    if (!project.findScene(project.firstScene_))
        reader.fail("firstScene", quotedPiece(project.firstScene_) + " is not in the scene catalogue");

    // Absent leaves the pointer null, but a "game" that is null or not an object is refused.
    // "services" is stored as given, whatever its type.
    if (settings.contains("game"))
        project.game_ =
            std::make_shared<const Json>(reader.require("game", Json::value_t::object, "an object"));
    if (settings.contains("services"))
        project.services_ = std::make_shared<const Json>(settings["services"]);
    return project;
}

const Json& ProjectSettings::gameSettings() const {
    static const Json absent;
    return game_ ? *game_ : absent;
}

const Json& ProjectSettings::serviceSettings() const {
    static const Json absent = Json::object();
    return services_ ? *services_ : absent;
}

int ProjectSettings::sortingLayerId(std::string_view name) const {
    auto found = std::find(sortingLayers_.begin(), sortingLayers_.end(), name);
    return found == sortingLayers_.end() ? -1 : static_cast<int>(found - sortingLayers_.begin());
}

// An id outside the list, such as the -1 of an unknown name, gives the first layer, which is
// "Default" in loaded settings. With no layers at all, at(0) throws.
const std::string& ProjectSettings::sortingLayerName(int id) const {
    return sortingLayers_.at(id >= 0 && static_cast<std::size_t>(id) < sortingLayers_.size() ? id : 0);
}

// Searches by name and returns the stored number, not the position, because numbers may have gaps:
// layers 0 and 5 sit at positions 0 and 1.
int ProjectSettings::physicsLayerNumber(std::string_view name) const {
    for (const PhysicsLayer& layer : physicsLayers_)
        if (layer.name == name)
            return layer.number;
    return -1;
}

// Returns by value because a number without a name makes a new string: 7 becomes "7".
std::string ProjectSettings::physicsLayerName(int number) const {
    for (const PhysicsLayer& layer : physicsLayers_)
        if (layer.number == number)
            return layer.name;
    return std::to_string(number);
}

bool ProjectSettings::hasTag(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

// The pointer leads into this object's own list, so it must not be kept longer than the settings.
const SceneEntry* ProjectSettings::findScene(std::string_view name) const {
    for (const SceneEntry& entry : scenes_)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace platform
