#pragma once
// The warnings an animator logged, in order: what it reports and play goes on after.

#include "platform/base/Log.h"

#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> warnings(const platform::CapturingLogSink& log) {
    std::vector<std::string> found;
    for (const platform::LogLine& line : log.lines)
        if (line.level == platform::LogLevel::Warning)
            found.push_back(line.text);
    return found;
}

} // namespace testing_support
