#pragma once
// Keeps the running routines and resumes each when its wait is over. A routine ends with the
// component that owns it; one that throws, or whose wait condition throws, is ended and reported
// through the guard.

#include "platform/base/Object.h"
#include "platform/scene/Routine.h"

#include <memory>
#include <vector>

namespace platform {

class Component;
class Guard;
class Time;

class RoutineScheduler {
public:
    RoutineScheduler(const Time& time, Guard& guard) : time_(time), guard_(guard) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait; 0 when it finished right away.
    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    // Resumes every routine whose wait began before this frame and is over.
    void resumeDue();
    std::size_t runningCount() const;

private:
    struct Entry {
        RoutineId id;
        Routine::Handle handle;
        ObjectId owner;
        RoutineWait::Kind kind;
        double resumeAt;
        std::uint64_t suspendedInFrame;
        bool stopped = false;
        bool running = false;
    };

    // Resumes one routine; false when it is over and its entry can go.
    bool resume(Entry& entry);
    bool due(const Entry& entry) const;
    void recordWait(Entry& entry);
    void prune();

    const Time& time_;
    Guard& guard_;
    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
};

} // namespace platform
