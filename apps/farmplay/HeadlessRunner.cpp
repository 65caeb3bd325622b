/*
 * Plays a scene without a window by stepping the engine with a fixed frame length, then writes the
 * dump and, when asked for, the screenshot. The run's clock comes from the count of frames, not
 * from real time. A failure before or after the loop gives status 2 and one line on the error
 * stream.
 */
#include "HeadlessRunner.h"

#include "GameSession.h"

#include "DrawListRenderer.h"
#include "OffscreenCanvas.h"
#include "Screenshot.h"
#include "VideoSystem.h"

#include "platform/render/DrawList.h"

#include <cmath>
#include <ostream>

namespace farmplay {

using namespace platform;

namespace {
int fail(std::ostream& errors, const std::string& problem) {
    errors << "farmplay: " << problem << '\n';
    return 2;
}

// The frame as the window would show it, drawn by the window's own drawing code into memory.
bool writeScreenshot(GameSession& session, const std::filesystem::path& file, std::string& problem) {
    Engine& engine = session.engine();
    const auto video = farmsdl::VideoSystem::start(farmsdl::VideoSystem::Mode::Offscreen, problem);
    if (!video)
        return false;
    const auto canvas =
        farmsdl::OffscreenCanvas::create(engine.screen().width, engine.screen().height, problem);
    if (!canvas)
        return false;
    DrawList list;
    session.draw(list);
    {
        farmsdl::DrawListRenderer drawer(canvas->renderer(), engine.log());
        drawer.drawsOn(canvas->surface());
        if (const auto rasters = farmsdl::RasterStore::folderUnder(engine.dataFolder()))
            drawer.pictures().keepRastersIn(*rasters);
        drawer.draw(list);
    }
    return farmsdl::saveScreenshot(canvas->renderer(), file, problem);
}
} // namespace

int runHeadless(const Options& options, std::ostream& errors) {
    std::string problem;
    const auto session = GameSession::prepare(options, problem);
    if (!session || !session->openScene(problem))
        return fail(errors, problem);
    Engine& engine = session->engine();

    const double frameSeconds = 1.0 / options.fps;
    // A part of a frame counts as a whole one: 0.25 seconds at 10 fps is 2.5 and gives 3 frames.
    // The small subtraction keeps a rounding error just above a whole number from adding another.
    const auto frames = static_cast<long long>(std::ceil(options.seconds * options.fps - 1e-9));
    long long ran = 0;
    while (ran < frames) {
        // Multiplying the count, instead of adding up frame lengths, keeps rounding errors from
        // piling up over a long run.
        session->beginFrame(static_cast<double>(ran) * frameSeconds);
        engine.step(static_cast<float>(frameSeconds));
        ++ran;
        // The run ends as if --seconds had ended at this frame.
        if (session->quitAsked())
            break;
    }

    // The count now includes the last frame, so the clock reads its end: 3 frames at 10 fps finish
    // at 0.3.
    if (!session->finish(static_cast<double>(ran) * frameSeconds, problem))
        return fail(errors, problem);
    if (options.screenshotFile && !writeScreenshot(*session, *options.screenshotFile, problem))
        return fail(errors, "--screenshot: " + problem);
    return 0;
}

} // namespace farmplay
