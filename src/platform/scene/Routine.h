#pragma once
// Routines are C++20 coroutines owned by a component:
//     Routine ItemMover::x() { co_await seconds(0.05f); ... }
// They wait in game time (seconds), in real time (realSeconds), for the next frame (nextFrame)
// or until a condition holds (until). The engine resumes them once per frame, after update.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

using RoutineId = std::uint64_t;

struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Condition };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

// What co_await takes: it records the wait for the scheduler and suspends.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) { handle.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline RoutineAwaiter seconds(float duration) {
    return {{RoutineWait::Kind::GameSeconds, static_cast<double>(duration), {}}};
}
inline RoutineAwaiter realSeconds(float duration) {
    return {{RoutineWait::Kind::RealSeconds, static_cast<double>(duration), {}}};
}
inline RoutineAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, 0.0, {}}}; }
// Checked once per frame, from the next frame on.
inline RoutineAwaiter until(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Condition, 0.0, std::move(condition)}};
}

} // namespace platform
