#pragma once
// The analytics service: design events (one text id) and progression events.

#include <string_view>

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

// "Start", "Complete" or "Fail", as logs and records write it.
inline const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "Start";
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    }
    return "?";
}

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void initialize() = 0;
    virtual void designEvent(std::string_view id) = 0;
    virtual void progressionEvent(ProgressionStatus status, std::string_view progression1,
                                  std::string_view progression2, int score) = 0;
};

} // namespace platform
