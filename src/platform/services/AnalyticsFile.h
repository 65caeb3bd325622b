#pragma once
// The analytics service of the desktop: every event appended to a JSON-lines file, one object a
// line, {"time": seconds since 1970, "kind": "initialize" | "design" | "progression", "id": ...,
// "fields": {...}}, and logged at info level. Each line goes out in one write to a file opened
// for appending, so a crash can cut only the last line; readers skip a line that does not parse.

#include "platform/base/Log.h"
#include "platform/content/JsonFwd.h"
#include "platform/services/AnalyticsService.h"

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

class AnalyticsFile final : public AnalyticsService {
public:
    using Clock = std::function<double()>;

    // The file and its folder are made at the first event. Without a clock, the system's.
    AnalyticsFile(std::filesystem::path file, Log& log, Clock clock = {});
    ~AnalyticsFile() override;
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    void initialize() override;
    void designEvent(std::string_view id) override;
    void progressionEvent(ProgressionStatus status, std::string_view progression1,
                          std::string_view progression2, int score) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void append(const char* kind, std::string_view id, const Json& fields);

    std::filesystem::path file_;
    Log& log_;
    Clock clock_;
    int descriptor_ = -1;
    // A file that would not open is said once, and the events are then only logged.
    bool unwritable_ = false;
};

} // namespace platform
