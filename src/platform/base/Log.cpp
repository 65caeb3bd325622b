#include "platform/base/Log.h"

#include "platform/base/Printable.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void Log::write(LogLevel level, std::string_view line) {
    for (LogSink* sink : sinks_)
        sink->write(level, line);
}

void Log::addSink(LogSink& sink) {
    if (std::find(sinks_.begin(), sinks_.end(), &sink) == sinks_.end())
        sinks_.push_back(&sink);
}

void Log::removeSink(LogSink& sink) { std::erase(sinks_, &sink); }

std::size_t CapturingLogSink::count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) { return line.text == text; }));
}

std::vector<std::string> CapturingLogSink::texts() const {
    std::vector<std::string> result;
    for (const LogLine& line : lines)
        result.push_back(line.text);
    return result;
}

void ConsoleLogSink::write(LogLevel, std::string_view line) {
    // A line may quote a server or a file: no byte of it may drive the terminal or start a line.
    const std::string shown = printable(line);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace platform
