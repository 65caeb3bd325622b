/*
 * Turns each log line into a JSON entry stamped with the time last given to setTime(), so lines
 * written between two such calls share one time.
 */
#include "LogRecord.h"

#include "platform/base/Printable.h"

namespace farmplay {

namespace {
const char* nameOf(platform::LogLevel level) {
    switch (level) {
    case platform::LogLevel::Warning:
        return "warning";
    case platform::LogLevel::Error:
        return "error";
    case platform::LogLevel::Info:
        break;
    }
    return "info";
}
} // namespace

void LogRecord::write(platform::LogLevel level, std::string_view line) {
    entries_.push_back({{"t", seconds_}, {"level", nameOf(level)}, {"text", platform::printable(line)}});
}

} // namespace farmplay
