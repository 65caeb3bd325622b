#pragma once
// Every line the game logs, with its level and the run's time, kept for the dump: standard output
// carries the lines without their levels, so this is where a check sees a warning. Texts are kept
// as standard output shows them (printable()), so that outside bytes cannot break the dump.
//   {"t": 1.25, "level": "info", "text": "Object is dragged inside an area"}

#include "platform/base/Log.h"
#include "platform/content/Json.h"

namespace farmplay {

class LogRecord final : public platform::LogSink {
public:
    void setTime(double seconds) { seconds_ = seconds; }
    void write(platform::LogLevel level, std::string_view line) override;

    const platform::Json& entries() const { return entries_; }

private:
    double seconds_ = 0.0;
    platform::Json entries_ = platform::Json::array();
};

} // namespace farmplay
