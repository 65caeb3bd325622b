#pragma once
// What a run of the game needs, whichever front end shows it: the project, every behaviour of
// the game, the assets, the engine with its log on standard output and its data folder, the
// scripted player, the record of its sounds, the services and the dumps. Problems with arguments and files are
// found before anything runs.

#include "CallAt.h"
#include "InputScript.h"
#include "LogRecord.h"
#include "Options.h"
#include "ServiceBackends.h"
#include "SoundLog.h"

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Json.h"
#include "platform/content/ProjectSettings.h"
#include "platform/render/DrawList.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace farmplay {

class GameSession {
public:
    // Reads the project and the input script and checks the folders and files the run writes;
    // nothing, with one line in `problem`, when an argument or a file is bad. The engine's screen
    // is --screen until the front end says otherwise.
    static std::unique_ptr<GameSession> prepare(const Options& options, std::string& problem);

    // Opens --scene, else the project's first scene.
    bool openScene(std::string& problem);
    // The run's clock (seconds since it began, the clock of the input script, --save-at and
    // --dump-at) reads this before a frame: stamps the frame's sounds and log lines with this
    // time, makes the --save-at saves now due, takes the --dump-at dumps now due and feeds the
    // scripted events now due (from pixels of --screen to the engine's screen as it is now).
    void beginFrame(double seconds);
    // The run ended at this time of its clock: makes the saves and takes the dumps due by then,
    // leaves out any later ones, and writes --dump, when asked for.
    bool finish(double seconds, std::string& problem);
    // Sound goes to these speakers from now on; null: to the engine's recorder.
    void playThrough(platform::AudioBackend* speakers);
    // The frame as the player sees it: the game and its UI, then the services' banner and panel.
    void draw(platform::DrawList& list);
    // True once game code has asked to quit, logged as it is seen: the run ends after this frame.
    bool quitAsked();

    platform::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }

private:
    GameSession(const Options& options, platform::ProjectSettings project, std::optional<InputScript> script,
                const platform::ServiceSettings& services);

    // The scene, the game's process-wide state, the sounds and the log so far.
    platform::Json dump() const;
    void takeDueDumps(double seconds);
    // Asks the scene's saver to save, as a scene exit does.
    void makeDueSaves(double seconds);
    // The --call-at calls now due, in the order of their times, then as given.
    void makeDueCalls(double seconds);

    Options options_;
    platform::ProjectSettings project_;
    std::optional<InputScript> script_;
    platform::ComponentRegistry registry_;
    platform::Assets assets_;
    platform::ConsoleLogSink console_;
    LogRecord logRecord_;
    // Outlives the engine, whose objects stop their sounds as it goes.
    std::unique_ptr<SoundLog> sounds_;
    std::unique_ptr<platform::Engine> engine_;
    // Goes before the engine, whose log and input it uses.
    std::unique_ptr<ServiceBackends> services_;
    std::vector<double> dumpTimes_; // still to take, latest first
    std::vector<double> saveTimes_; // still to make, latest first
    std::vector<CallAt> calls_;     // still to make, latest first
    platform::Json dumpsAt_ = platform::Json::array();
};

} // namespace farmplay
