#include "WindowPlayer.h"

#include "GameSession.h"

#include "DrawListRenderer.h"
#include "InputFeeder.h"
#include "MixerAudio.h"
#include "Screenshot.h"
#include "VideoSystem.h"
#include "Window.h"

#include "platform/render/DrawList.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace farmplay {

using namespace platform;

namespace {
// A stall (a dragged window, a debugger) counts as this much time at most.
constexpr double longestFrame = 0.1;

// Each failure of runWindow passes through here, which keeps the prefix and the exit status the
// same.
int fail(std::ostream& errors, const std::string& problem) {
    errors << "farmplay: " << problem << '\n';
    return 2;
}

int noDisplay(std::ostream& errors, const std::string& why) {
    return fail(errors,
                "there is no display to open the window on (" + why +
                    "); to see a frame without one, run farmplay --headless --seconds S --screenshot FILE");
}

// The requested size, shrunk to fit the screen it opens on, keeping its shape.
farmsdl::Size fitted(farmsdl::Size wanted) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return wanted;
    // The smaller ratio wins, and 1.0 keeps the window from growing. For 1920x1080 on a usable
    // 1440x540 the ratios are 0.75 and 0.5, so the window becomes 960x540.
    const double shrink = std::min({1.0, double(usable.w) / wanted.width, double(usable.h) / wanted.height});
    return {std::max(1, int(wanted.width * shrink)), std::max(1, int(wanted.height * shrink))};
}

double secondsSince(Uint64 start) {
    return double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
}

// The game's sounds play through the speakers while this lives, and are recorded after.
class SpeakerChoice {
public:
    explicit SpeakerChoice(GameSession& session) : session_(session) {
        std::string problem;
        speakers_ = farmsdl::MixerAudio::open(session.engine().log(), problem);
        if (!speakers_)
            session.engine().log().warning("No audio device opens (" + problem +
                                           "); sounds are recorded, not played");
        // With no device this passes null, the same value the destructor uses to go back to
        // recording.
        session.playThrough(speakers_.get());
    }
    // The session is turned away from the speakers before the member that owns them is destroyed.
    ~SpeakerChoice() { session_.playThrough(nullptr); }
    SpeakerChoice(const SpeakerChoice&) = delete;
    SpeakerChoice& operator=(const SpeakerChoice&) = delete;

    // The rest of the run's sounds are recorded, and the speakers fall silent at once and are left
    // open for the process's end to close: closing them would wait for two buffers of silence.
    void leaveToExit() {
        session_.playThrough(nullptr);
        if (!speakers_)
            return;
        speakers_->hush();
        leftOpen = speakers_.release();
    }

private:
    GameSession& session_;
    std::unique_ptr<farmsdl::MixerAudio> speakers_;
    // Speakers left open at the end of a run, held until the process ends.
    static inline farmsdl::MixerAudio* leftOpen = nullptr;
};

class Player {
public:
    Player(GameSession& session, farmsdl::Window& window)
        : session_(session), engine_(session.engine()), window_(window) {}

    // Window points and output pixels differ on high-density displays. The feeder gets both sizes,
    // while the engine's screen is measured in pixels.
    void matchSizes() {
        const farmsdl::Size points = window_.size(), pixels = window_.outputSize();
        feeder_.setSizes(points.width, points.height, pixels.width, pixels.height);
        engine_.screen() = {pixels.width, pixels.height};
    }

    // The scene opens and its first frame is stepped on a thread of its own while this one
    // starts the window's renderer, which is most of a launch's time; the frame is drawn once
    // both are done. Only the other thread touches the game until then.
    bool openScene(std::string& problem) {
        matchSizes();
        // Events are taken on this thread, as SDL wants, and fed once the scene is open.
        std::vector<SDL_Event> events;
        for (SDL_Event event; SDL_PollEvent(&event);)
            events.push_back(event);
        std::string sceneProblem;
        bool opened = false;
        std::exception_ptr thrown;
        std::thread stepper([&] {
            try {
                opened = session_.openScene(sceneProblem);
                if (!opened)
                    return;
                for (const SDL_Event& event : events)
                    feeder_.feed(event, engine_.input());
                start_ = SDL_GetPerformanceCounter();
                // A window closed at once quits before the first frame, as at any frame.
                stepped_ = !feeder_.quitRequested();
                if (stepped_)
                    stepFrame();
            } catch (...) {
                thrown = std::current_exception();
            }
        });
        std::string rendererProblem;
        const bool drawing = window_.startRenderer(rendererProblem);
        stepper.join();
        if (thrown)
            std::rethrow_exception(thrown);
        if (!opened) {
            problem = sceneProblem;
            return false;
        }
        if (!drawing) {
            problem = "the window does not open: " + rendererProblem;
            return false;
        }
        drawer_.emplace(window_.renderer(), engine_.log());
        if (const auto rasters = farmsdl::RasterStore::folderUnder(engine_.dataFolder()))
            drawer_->pictures().keepRastersIn(*rasters);
        return true;
    }

    // Until the window is closed, the game quits or `seconds` have passed (0: no limit), at most
    // `fps` frames a second; the time of the run's clock at the end.
    double run(double seconds, int fps) {
        while (true) {
            const double frameStart = secondsSince(start_);
            if (!stepped_) {
                takeEvents();
                if (feeder_.quitRequested())
                    return secondsSince(start_);
                matchSizes();
                stepFrame();
            }
            stepped_ = false;
            if (window_.minimised()) {
                SDL_Delay(50);
            } else {
                session_.draw(list_);
                drawer_->draw(list_);
                SDL_RenderPresent(&window_.renderer());
                shown_ = true;
                // Vsync may hold frames to the display's rate as well; the lower rate wins.
                const double spare = 1.0 / fps - (secondsSince(start_) - frameStart);
                if (spare > 0.0)
                    SDL_Delay(static_cast<Uint32>(spare * 1000.0));
            }
            if (session_.quitAsked())
                return secondsSince(start_);
            if (seconds > 0.0 && secondsSince(start_) >= seconds)
                return secondsSince(start_);
        }
    }

    // The last frame shown, drawn again (a presented frame cannot be read back) and saved.
    bool saveLastFrame(const std::filesystem::path& file, std::string& problem) {
        if (!shown_)
            session_.draw(list_);
        drawer_->draw(list_);
        return farmsdl::saveScreenshot(window_.renderer(), file, problem);
    }

private:
    void takeEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            feeder_.feed(event, engine_.input());
    }

    // The game's part of a frame: the session's due work and the engine's step.
    void stepFrame() {
        const double frameStart = secondsSince(start_);
        session_.beginFrame(frameStart);
        engine_.step(static_cast<float>(std::min(frameStart - last_, longestFrame)));
        last_ = frameStart;
    }

    GameSession& session_;
    Engine& engine_;
    farmsdl::Window& window_;
    std::optional<farmsdl::DrawListRenderer> drawer_; // once the renderer has started
    farmsdl::InputFeeder feeder_;
    DrawList list_;
    Uint64 start_ = SDL_GetPerformanceCounter(); // the run's clock
    double last_ = 0.0;                          // when the last frame was stepped
    bool stepped_ = false;                       // the coming frame's step was taken ahead
    bool shown_ = false;
};
} // namespace

int runWindow(const Options& options, std::ostream& errors) {
    std::string problem;
    const auto session = GameSession::prepare(options, problem);
    if (!session)
        return fail(errors, problem);
    if (!farmsdl::displayNamed())
        return noDisplay(errors, "DISPLAY and WAYLAND_DISPLAY are not set");
    const auto video = farmsdl::VideoSystem::start(farmsdl::VideoSystem::Mode::Display, problem);
    if (!video)
        return noDisplay(errors, problem);
    // Before the window, so that it closes after the window has.
    SpeakerChoice speakers(*session);
    const auto window =
        farmsdl::Window::open("Farm Playset", fitted({options.screenWidth, options.screenHeight}), problem);
    if (!window)
        return fail(errors, "the window does not open: " + problem);

    Player player(*session, *window);
    if (!player.openScene(problem))
        return fail(errors, problem);
    const double ended = player.run(options.seconds, options.fps);

    if (!session->finish(ended, problem))
        return fail(errors, problem);
    if (options.screenshotFile && !player.saveLastFrame(*options.screenshotFile, problem))
        return fail(errors, "--screenshot: " + problem);
    speakers.leaveToExit();
    return 0;
}

} // namespace farmplay
