#include "GameSession.h"

#include "SceneDump.h"

#include "game/Game.h"
#include "platform/content/ContentError.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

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

bool folderOfExists(const std::filesystem::path& file) {
    return std::filesystem::is_directory(file.has_parent_path() ? file.parent_path() : ".");
}

std::string folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path().string() : ".";
}
} // namespace

std::unique_ptr<GameSession> GameSession::prepare(const Options& options, std::string& problem) {
    std::optional<ProjectSettings> project;
    std::optional<InputScript> script;
    try {
        project = ProjectSettings::load(contentOf(options) / "project.json");
        if (options.inputFile)
            script = InputScript::load(*options.inputFile);
    } catch (const ContentError& error) {
        problem = error.what();
        return nullptr;
    }
    if (options.dumpFile && !folderOfExists(*options.dumpFile)) {
        problem = "--dump: the folder " + folderOf(*options.dumpFile) + " does not exist";
        return nullptr;
    }
    if (options.screenshotFile && !folderOfExists(*options.screenshotFile)) {
        problem = "--screenshot: the folder " + folderOf(*options.screenshotFile) + " does not exist";
        return nullptr;
    }
    if (options.dataDir && std::filesystem::exists(*options.dataDir) &&
        !std::filesystem::is_directory(*options.dataDir)) {
        problem = "--data-dir: " + options.dataDir->string() + " is not a folder";
        return nullptr;
    }
    return std::unique_ptr<GameSession>(new GameSession(options, std::move(*project), std::move(script)));
}

GameSession::GameSession(const Options& options, ProjectSettings project, std::optional<InputScript> script)
    : options_(options), project_(std::move(project)), script_(std::move(script)),
      assets_(contentOf(options)) {
    farm::registerGame(registry_);
    registry_.resetStatics();
    engine_ = std::make_unique<Engine>(project_, registry_, assets_, seed);
    engine_->screen() = {options.screenWidth, options.screenHeight};
    engine_->setDataFolder(resolveDataFolder(project_.appId(), options.dataDir));
    engine_->log().addSink(console_);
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

void GameSession::feedScript(double seconds) {
    if (script_)
        script_->feedUntil(seconds, engine_->input());
}

bool GameSession::writeDump(std::string& problem) const {
    if (!options_.dumpFile ||
        writeFileAtomically(*options_.dumpFile, dumpScene(*engine_).dump(2) + "\n", problem))
        return true;
    problem = "--dump: " + problem;
    return false;
}

} // namespace farmplay
