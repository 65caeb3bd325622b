#include "HeadlessRunner.h"

#include "InputScript.h"
#include "SceneDump.h"

#include "game/Game.h"
#include "platform/Assets.h"
#include "platform/AtomicFile.h"
#include "platform/ComponentRegistry.h"
#include "platform/ContentError.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/ProjectSettings.h"

#include <cmath>
#include <optional>
#include <ostream>

#ifndef FARM_CONTENT_DIR
#error "FARM_CONTENT_DIR names the content folder the runner uses by default"
#endif

namespace farmplay {

using namespace platform;

namespace {
// The seed of every headless run, so that runs repeat exactly.
constexpr std::uint32_t headlessSeed = 1;

int fail(std::ostream& errors, const std::string& problem) {
    errors << "farmplay: " << problem << '\n';
    return 2;
}
} // namespace

int runHeadless(const Options& options, std::ostream& errors) {
    const std::filesystem::path content = options.contentDir.value_or(FARM_CONTENT_DIR);
    std::optional<ProjectSettings> project;
    std::optional<InputScript> script;
    try {
        project = ProjectSettings::load(content / "project.json");
        if (options.inputFile)
            script = InputScript::load(*options.inputFile);
    } catch (const ContentError& error) {
        return fail(errors, error.what());
    }
    if (options.dumpFile) {
        const auto folder = options.dumpFile->has_parent_path() ? options.dumpFile->parent_path() : ".";
        if (!std::filesystem::is_directory(folder))
            return fail(errors, "--dump: the folder " + folder.string() + " does not exist");
    }
    if (options.dataDir && std::filesystem::exists(*options.dataDir) && !std::filesystem::is_directory(*options.dataDir))
        return fail(errors, "--data-dir: " + options.dataDir->string() + " is not a folder");

    ComponentRegistry registry;
    farm::registerGame(registry);
    registry.resetStatics();
    Assets assets(content);
    Engine engine(*project, registry, assets, headlessSeed);
    engine.screen() = {options.screenWidth, options.screenHeight};
    engine.setDataFolder(resolveDataFolder(project->appId(), options.dataDir));
    ConsoleLogSink console;
    engine.log().addSink(console);

    try {
        engine.openScene(options.scene.empty() ? project->firstScene() : options.scene);
    } catch (const ContentError& error) {
        return fail(errors, error.what());
    }

    const double frameSeconds = 1.0 / options.fps;
    const auto frames = static_cast<long long>(std::ceil(options.seconds * options.fps - 1e-9));
    for (long long frame = 0; frame < frames; ++frame) {
        if (script)
            script->feedUntil(static_cast<double>(frame) * frameSeconds, engine.input());
        engine.step(static_cast<float>(frameSeconds));
    }

    if (options.dumpFile) {
        std::string problem;
        if (!writeFileAtomically(*options.dumpFile, dumpScene(engine).dump(2) + "\n", problem))
            return fail(errors, "--dump: " + problem);
    }
    return 0;
}

} // namespace farmplay
