#pragma once
// The engine's log: one line per message, the text as given; sinks decide where it goes.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

class Log {
public:
    void info(std::string_view line) { write(LogLevel::Info, line); }
    void warning(std::string_view line) { write(LogLevel::Warning, line); }
    void error(std::string_view line) { write(LogLevel::Error, line); }
    void write(LogLevel level, std::string_view line);

    void addSink(LogSink& sink);
    void removeSink(LogSink& sink);

private:
    std::vector<LogSink*> sinks_;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps every line, for tests.
class CapturingLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override { lines.push_back({level, std::string(line)}); }
    std::size_t count(std::string_view text) const;
    bool contains(std::string_view text) const { return count(text) > 0; }
    std::vector<std::string> texts() const;

    std::vector<LogLine> lines;
};

// Every line on standard output, whatever its level, control characters escaped and bytes that are
// not UTF-8 replaced (printable()).
class ConsoleLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
};

} // namespace platform
