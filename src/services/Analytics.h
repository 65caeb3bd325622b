#pragma once
// The game's reports turned into the two kinds of event the analytics service takes: design
// events (one text id) and progression events.

#include <string>

namespace farm {

class Analytics {
public:
    Analytics() = delete;

    static void init();
    static void LogScreen(const std::string& screenName);
    // One design event whose id carries the value: "category:name:1".
    static void LogEvent(const std::string& eventCategory, const std::string& eventName, float value);
    static void LogLevelStart(int levelNo);
    static void LogLevelComplete(int levelNo);
    static void LogLevelFail(int levelNo);
};

} // namespace farm
