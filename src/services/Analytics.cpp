/*
 * Builds the text ids and progression calls that the analytics service receives, keeping no state
 * of its own. Id parts are joined with colons as they come, so a colon inside a name adds a
 * further part.
 */
#include "services/Analytics.h"

#include "platform/services/Services.h"

#include <array>
#include <charconv>

namespace farm {

using platform::ProgressionStatus;
using platform::services;

namespace {
// The shortest text that reads back as the same float: 1 is "1", 0.5 is "0.5".
std::string valueText(float value) {
    // A float's shortest form is at most about 15 characters, as in -1.17549435e-38, so 32 leave
    // room. to_chars writes no terminator, hence the string is built from the range up to end.
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? std::string(text.data(), end) : std::string();
}
} // namespace

void Analytics::init() {
    services().analytics->initialize();
}

void Analytics::LogScreen(const std::string& screenName) {
    services().analytics->designEvent("screenName:" + screenName);
}

void Analytics::LogEvent(const std::string& eventCategory, const std::string& eventName, float value) {
    services().analytics->designEvent(eventCategory + ":" + eventName + ":" + valueText(value));
}

void Analytics::LogLevelStart(int levelNo) {
    services().analytics->progressionEvent(ProgressionStatus::Start, "GamePlay", "Level", levelNo);
}

void Analytics::LogLevelComplete(int levelNo) {
    services().analytics->progressionEvent(ProgressionStatus::Complete, "GamePlay", "Level", levelNo);
}

void Analytics::LogLevelFail(int levelNo) {
    services().analytics->progressionEvent(ProgressionStatus::Fail, "GamePlay", "Level", levelNo);
}

} // namespace farm
