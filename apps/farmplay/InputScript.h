#pragma once
// A scripted player: timed pointer and key events from a JSON file, fed to the engine's input
// as the run reaches their times. Positions are screen pixels from the bottom left, or world units
// ("wx", "wy") seen through the main camera as it is when the event is fed, so one script plays
// the same at every screen shape. An event may carry a "comment"; an entry that is only a comment
// is left out.
//   [{"comment": "the bottle onto the shelf"}, {"t": 0.5, "type": "down", "x": 960, "y": 540, "finger": 0},
//    {"t": 1, "type": "key", "key": "back"}, {"t": 2, "type": "mouse-down", "x": 10, "y": 20}]

#include "platform/content/Json.h"
#include "platform/input/Input.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace farmplay {

struct ScriptedEvent {
    enum class Kind { Down, Move, Up, Cancel, MouseDown, MouseMove, MouseUp, BackKey };
    double time = 0.0;
    Kind kind = Kind::Down;
    platform::Vec2 position{0.0f};
    bool inWorld = false; // position is in world units, not pixels
    int finger = 0;
};

class InputScript {
public:
    // Throws platform::ContentError naming the file and the event that is wrong.
    static InputScript load(const std::filesystem::path& file);
    static InputScript fromJson(const platform::Json& events, const std::string& label);

    // Frame times are sums of 1/fps; a hair of tolerance keeps an event at t = 0.5 in frame 30 at
    // 60 fps.
    static constexpr double timeTolerance = 1e-9;

    // Where a world point is on the input's screen now; nothing when no camera shows the world.
    using WorldToScreen = std::function<std::optional<platform::Vec2>(platform::Vec2)>;

    // Feeds every event due by this time, in time order (file order for equal times), its position
    // multiplied by `scale` (the input's pixels per pixel of the script), or a world position
    // through `toScreen`. Returns the world events that had no camera to go through: they are left
    // out.
    int feedUntil(double seconds, platform::Input& input, platform::Vec2 scale = platform::Vec2(1.0f),
                  const WorldToScreen& toScreen = {});
    const std::vector<ScriptedEvent>& events() const { return events_; }

private:
    std::vector<ScriptedEvent> events_;
    std::size_t next_ = 0;
};

} // namespace farmplay
