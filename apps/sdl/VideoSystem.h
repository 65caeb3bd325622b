#pragma once
// SDL's video, picture and font libraries, started for as long as this lives. Offscreen runs use
// SDL's dummy video driver, so they need no display.

#include <memory>
#include <string>

namespace farmsdl {

class VideoSystem {
public:
    enum class Mode { Display, Offscreen };

    // Nothing, with SDL's reason in `problem`, when the video driver does not start.
    static std::unique_ptr<VideoSystem> start(Mode mode, std::string& problem);
    ~VideoSystem();
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

private:
    VideoSystem() = default;
};

// A display to open a window on is named by the environment (X11 or Wayland).
bool displayNamed();

} // namespace farmsdl
