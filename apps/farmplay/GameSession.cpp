/*
 * Builds one run of the game from its options and does the work around each frame. prepare() makes
 * its checks first and constructs a session only when they pass; then come openScene(),
 * beginFrame() before each engine step, and finish() once at the end. Both of the last two set the
 * clock of the sound and log records, then work off due saves, calls and dumps in that order, so a
 * dump follows a save or call of the same time. Dumps taken on the way collect in memory and reach
 * the file only in finish().
 */
#include "GameSession.h"

#include "SceneDump.h"

#include "game/Game.h"
#include "persistence/StateSaverAndLoader.h"
#include "platform/FrameDrawing.h"
#include "platform/content/ContentError.h"
#include "platform/content/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/services/ServiceSettings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

#ifndef FARM_CONTENT_DIR
#error "FARM_CONTENT_DIR names the content folder the runner uses by default"
#endif

namespace farmplay {

using namespace platform;

namespace {
// The seed of every run, so that headless runs repeat exactly.
constexpr std::uint32_t seed = 1;

std::filesystem::path contentOf(const Options& options) {
    return options.contentDir.value_or(FARM_CONTENT_DIR);
}

// A bare file name has an empty parent path, which is_directory() would not accept, so the current
// folder stands in: "out.json" gives "." and "logs/out.json" gives "logs".
std::string folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path().string() : ".";
}

std::string kindOf(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::directory:
        return "a folder";
    case std::filesystem::file_type::symlink:
        return "a symbolic link";
    case std::filesystem::file_type::fifo:
        return "a FIFO";
    case std::filesystem::file_type::socket:
        return "a socket";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return "a device";
    default:
        return "not a regular file";
    }
}

// The file the run writes at its end: in a folder that exists, and new or a regular file, since
// the file is replaced by a rename, which would put a file in place of a link, a FIFO or a device.
bool checkTarget(const char* option, const std::optional<std::filesystem::path>& file, std::string& problem) {
    if (!file)
        return true;
    if (!std::filesystem::is_directory(folderOf(*file))) {
        problem = std::string(option) + ": the folder " + folderOf(*file) + " does not exist";
        return false;
    }
    std::error_code error;
    // symlink_status() looks at the path itself and does not follow a link, so a link to a regular
    // file is refused too. With the error code, a path that cannot be examined yields some other
    // type instead of an exception, and is refused as well.
    const auto type = std::filesystem::symlink_status(*file, error).type();
    if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular)
        return true;
    problem =
        std::string(option) + ": " + file->string() + " is " + kindOf(type) + "; it must be a regular file";
    return false;
}
} // namespace

std::unique_ptr<GameSession> GameSession::prepare(const Options& options, std::string& problem) {
    std::optional<ProjectSettings> project;
    std::optional<InputScript> script;
    ServiceSettings services;
    try {
        const std::filesystem::path file = contentOf(options) / "project.json";
        project = ProjectSettings::load(file);
        services = readServiceSettings(project->serviceSettings(), file.string());
        applyServiceEnvironment(services, [](const char* name) { return std::getenv(name); });
        if (options.inputFile)
            script = InputScript::load(*options.inputFile);
    } catch (const ContentError& error) {
        problem = error.what();
        return nullptr;
    }
    if (!checkTarget("--dump", options.dumpFile, problem) ||
        !checkTarget("--screenshot", options.screenshotFile, problem))
        return nullptr;
    if (auto folder = dataFolderProblem(project->appId(), options.dataDir, "--data-dir")) {
        problem = *folder;
        return nullptr;
    }
    return std::unique_ptr<GameSession>(
        new GameSession(options, std::move(*project), std::move(script), services));
}

GameSession::GameSession(const Options& options, ProjectSettings project, std::optional<InputScript> script,
                         const ServiceSettings& services)
    : options_(options), project_(std::move(project)), script_(std::move(script)),
      assets_(contentOf(options)) {
    farm::registerGame(registry_);
    if (options.moreTypes)
        options.moreTypes(registry_);
    // Runs after both registrations, so that the types added through options.moreTypes are in the
    // registry by then.
    registry_.resetStatics();
    engine_ = std::make_unique<Engine>(project_, registry_, assets_, seed);
    // The sound log is built on the engine's own recorder and then becomes the engine's audio, so
    // the engine has to exist first.
    sounds_ = std::make_unique<SoundLog>(engine_->recordedAudio());
    engine_->setAudio(sounds_.get());
    engine_->screen() = {options.screenWidth, options.screenHeight};
    dumpTimes_ = options.dumpTimes;
    // Latest first puts the next due time at the back, where pop_back() removes it without moving
    // the rest: 1, 5, 3 becomes 5, 3, 1, and 1 is taken first.
    std::sort(dumpTimes_.begin(), dumpTimes_.end(), std::greater<>());
    saveTimes_ = options.saveTimes;
    std::sort(saveTimes_.begin(), saveTimes_.end(), std::greater<>());
    calls_ = options.calls;
    // A descending stable sort would not do: calls of equal time would then come off the back in
    // reverse. With A at 2, B at 1 and C at 2, this sort gives B, A, C, the reverse gives C, A, B,
    // and taking from the back makes them B, A, C.
    std::stable_sort(calls_.begin(), calls_.end(),
                     [](const CallAt& a, const CallAt& b) { return a.time < b.time; });
    std::reverse(calls_.begin(), calls_.end());
    // The order matters from here on: the preferences open from the data folder set here, and the
    // sinks are attached before that, so lines logged while opening reach the console and the
    // record.
    engine_->setDataFolder(resolveDataFolder(project_.appId(), options.dataDir));
    engine_->log().addSink(console_);
    engine_->log().addSink(logRecord_);
    engine_->preferences().open(engine_->dataFolder());
    services_ = std::make_unique<ServiceBackends>(
        *engine_, services,
        options.headless ? ServiceBackends::Links::Logging : ServiceBackends::Links::System,
        options.headless ? ServiceBackends::Network::SettledEachFrame : ServiceBackends::Network::AsItComes);
}

bool GameSession::openScene(std::string& problem) {
    try {
        engine_->openScene(options_.scene.empty() ? project_.firstScene() : options_.scene);
    } catch (const ContentError& error) {
        problem = error.what();
        return false;
    }
    return true;
}

void GameSession::beginFrame(double seconds) {
    sounds_->setTime(seconds);
    logRecord_.setTime(seconds);
    makeDueSaves(seconds);
    makeDueCalls(seconds);
    takeDueDumps(seconds);
    if (script_) {
        const Screen& screen = engine_->screen();
        // Asks for the main camera anew for each event it converts. Without a camera it gives
        // nothing, which feedUntil() counts as unseen unless the event is a cancel.
        const auto throughTheCamera = [this](Vec2 world) -> std::optional<Vec2> {
            const Camera* camera = engine_->mainCamera();
            if (camera == nullptr)
                return std::nullopt;
            const Vec3 onScreen = camera->worldToScreenPoint(Vec3(world, 0.0f));
            return Vec2(onScreen.x, onScreen.y);
        };
        // The scale takes script pixels to the screen as it is now: with --screen 1000x500 and a
        // screen of 2000 by 1000 it is 2 by 2, so 100, 50 becomes 200, 100.
        const int unseen = script_->feedUntil(seconds, engine_->input(),
                                              {float(screen.width) / float(options_.screenWidth),
                                               float(screen.height) / float(options_.screenHeight)},
                                              throughTheCamera);
        if (unseen > 0)
            engine_->log().warning(
                "Input script: " + std::to_string(unseen) +
                " event(s) in world units came with no camera to see them and were left out");
    }
    services_->beginFrame(seconds);
}

bool GameSession::finish(double seconds, std::string& problem) {
    sounds_->setTime(seconds);
    logRecord_.setTime(seconds);
    makeDueSaves(seconds);
    makeDueCalls(seconds);
    takeDueDumps(seconds);
    if (!options_.dumpFile)
        return true;
    Json end = dump();
    // Complete only now that takeDueDumps() has run for the last time. Without any timed dump this
    // is an empty array, not a missing key.
    end["at"] = dumpsAt_;
    // Object names come from scene and save files: a byte there that is not UTF-8 becomes U+FFFD.
    if (writeFileAtomically(*options_.dumpFile,
                            end.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", problem))
        return true;
    problem = "--dump: " + problem;
    return false;
}

void GameSession::playThrough(AudioBackend* speakers) {
    sounds_->setOutput(speakers ? *speakers : engine_->recordedAudio());
}

void GameSession::draw(DrawList& list) {
    buildDrawList(*engine_, list);
    services_->drawOver(list);
}

bool GameSession::quitAsked() {
    if (!engine_->quitRequested())
        return false;
    engine_->log().info("The game quit");
    return true;
}

Json GameSession::dump() const {
    Json scene = dumpScene(*engine_);
    scene["sounds"] = sounds_->entries();
    scene["log"] = logRecord_.entries();
    // Beside the game's own service statics: what the simulated networks are doing.
    scene["services"].update(services_->dump());
    return scene;
}

void GameSession::takeDueDumps(double seconds) {
    // Several times can fall due in one frame, and each gets its own entry, stamped with the time
    // asked for. At 10 fps a dump for 0.25 is taken when the clock reads 0.3, with "t" as 0.25.
    while (!dumpTimes_.empty() && dumpTimes_.back() <= seconds + InputScript::timeTolerance) {
        Json at = dump();
        at["t"] = dumpTimes_.back();
        dumpsAt_.push_back(std::move(at));
        dumpTimes_.pop_back();
    }
}

void GameSession::makeDueSaves(double seconds) {
    while (!saveTimes_.empty() && saveTimes_.back() <= seconds + InputScript::timeTolerance) {
        if (farm::StateSaverAndLoader* saver = farm::StateSaverAndLoader::instance.get()) {
            saver->SaveTheState();
        } else {
            std::ostringstream line;
            line << "--save-at " << saveTimes_.back() << ": the scene has no StateSaverAndLoader";
            engine_->log().info(line.str());
        }
        // Removed whether or not there was a saver; left in place, the same time would keep this
        // loop running forever.
        saveTimes_.pop_back();
    }
}

void GameSession::makeDueCalls(double seconds) {
    while (!calls_.empty() && calls_.back().time <= seconds + InputScript::timeTolerance) {
        makeCall(*engine_, calls_.back());
        calls_.pop_back();
    }
}

} // namespace farmplay
