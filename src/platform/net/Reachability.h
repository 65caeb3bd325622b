#pragma once
// Whether the device reports a way to the internet, as a phone's network status does; it says
// nothing about whether a given server answers.

namespace platform {

class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool internetReachable() const = 0;
};

// A fixed answer: tests, and the setting that forces the game offline.
class FixedReachability final : public Reachability {
public:
    explicit FixedReachability(bool reachable) : reachable_(reachable) {}
    bool internetReachable() const override { return reachable_; }
    void set(bool reachable) { reachable_ = reachable; }

private:
    bool reachable_;
};

} // namespace platform
