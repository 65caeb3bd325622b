#pragma once
// What a run of the game needs, whichever front end shows it: the project, every behaviour of
// the game, the assets, the engine with its log on standard output and its data folder, and the
// scripted player. Problems with arguments and files are found before anything runs.

#include "InputScript.h"
#include "Options.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ProjectSettings.h"

#include <memory>
#include <optional>
#include <string>

namespace farmplay {

class GameSession {
public:
    // Reads the project and the input script and checks the folders the run writes into;
    // nothing, with one line in `problem`, when an argument or a file is bad. The engine's screen
    // is --screen until the front end says otherwise.
    static std::unique_ptr<GameSession> prepare(const Options& options, std::string& problem);

    // Opens --scene, else the project's first scene.
    bool openScene(std::string& problem);
    // Feeds the scripted events due by this time of the run.
    void feedScript(double seconds);
    // Writes --dump, when asked for.
    bool writeDump(std::string& problem) const;

    platform::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }

private:
    GameSession(const Options& options, platform::ProjectSettings project, std::optional<InputScript> script);

    Options options_;
    platform::ProjectSettings project_;
    std::optional<InputScript> script_;
    platform::ComponentRegistry registry_;
    platform::Assets assets_;
    platform::ConsoleLogSink console_;
    std::unique_ptr<platform::Engine> engine_;
};

} // namespace farmplay
