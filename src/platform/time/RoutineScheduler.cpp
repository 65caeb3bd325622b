#include "platform/time/RoutineScheduler.h"

#include "platform/scene/Component.h"
#include "platform/scene/Guard.h"
#include "platform/time/Time.h"

#include <exception>

namespace platform {

namespace {
void finish(Routine::Handle& handle) {
    if (handle)
        handle.destroy();
    handle = {};
}
} // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : entries_)
        finish(entry->handle);
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle)
        return 0;
    // Each entry lives in its own allocation, so the reference used below stays valid when the
    // resumed routine starts others and entries_ grows.
    auto entry = std::make_unique<Entry>(
        Entry{nextId_++, handle, owner.objectId(), RoutineWait::Kind::NextFrame, 0.0, time_.frameCount()});
    Entry& started = *entry;
    entries_.push_back(std::move(entry));
    if (!resume(started)) {
        finish(started.handle);
        return 0;
    }
    return started.id;
}

bool RoutineScheduler::resume(Entry& entry) {
    entry.running = true;
    // The coroutine keeps what its body threw; rethrown here, the guard reports it for the owner.
    const bool ran = guard_.run(entry.owner, "routine", [&] {
        entry.handle.resume();
        if (entry.handle.promise().error)
            std::rethrow_exception(entry.handle.promise().error);
    });
    entry.running = false;
    if (!ran || entry.handle.done() || entry.stopped)
        return false;
    recordWait(entry);
    return true;
}

void RoutineScheduler::recordWait(Entry& entry) {
    // Turns a relative wait into an absolute clock time: 2 game seconds asked for at 5.0 give
    // resumeAt 7.0. The other kinds leave resumeAt as it was, and due() does not read it for them.
    const RoutineWait& wait = entry.handle.promise().wait;
    entry.kind = wait.kind;
    entry.suspendedInFrame = time_.frameCount();
    if (wait.kind == RoutineWait::Kind::GameSeconds)
        entry.resumeAt = time_.gameSeconds() + wait.seconds;
    else if (wait.kind == RoutineWait::Kind::RealSeconds)
        entry.resumeAt = time_.realSeconds() + wait.seconds;
}

bool RoutineScheduler::due(const Entry& entry) const {
    // Clocks summed from float frame deltas land a hair short of an exact target; the tolerance is
    // far below any frame length.
    constexpr double tolerance = 1e-6;
    // Even a wait of 0 seconds costs a frame: suspended in frame 10, it can resume in frame 11 at
    // the earliest.
    if (time_.frameCount() <= entry.suspendedInFrame)
        return false;
    switch (entry.kind) {
    case RoutineWait::Kind::NextFrame:
        return true;
    case RoutineWait::Kind::GameSeconds:
        return time_.gameSeconds() + tolerance >= entry.resumeAt;
    case RoutineWait::Kind::RealSeconds:
        return time_.realSeconds() + tolerance >= entry.resumeAt;
    case RoutineWait::Kind::Condition:
        return entry.handle.promise().wait.condition();
    }
    return false;
}

void RoutineScheduler::resumeDue() {
    // Routines started while resuming others wait for the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (!entry.handle || entry.stopped)
            continue;
        if (!Object::find(entry.owner)) {
            finish(entry.handle);
            continue;
        }
        bool isDue = false;
        if (!guard_.run(entry.owner, "routine wait condition", [&] { isDue = due(entry); })) {
            finish(entry.handle);
            continue;
        }
        if (isDue && !resume(entry))
            finish(entry.handle);
    }
    prune();
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& entry : entries_) {
        if (entry->id != id || !entry->handle)
            continue;
        if (entry->running)
            entry->stopped = true;
        else
            finish(entry->handle);
    }
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (auto& entry : entries_) {
        if (entry->owner != owner.objectId() || !entry->handle)
            continue;
        if (entry->running)
            entry->stopped = true;
        else
            finish(entry->handle);
    }
}

std::size_t RoutineScheduler::runningCount() const {
    std::size_t count = 0;
    for (const auto& entry : entries_)
        if (entry->handle && !entry->stopped)
            ++count;
    return count;
}

void RoutineScheduler::prune() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& entry) { return !entry->handle; });
}

} // namespace platform
