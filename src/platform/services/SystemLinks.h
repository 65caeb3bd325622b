#pragma once
// The link openers of the desktop. Both check the link first (LinkRules.h) and refuse a bad one
// with one log line. The system's runs its opener program with the link as its one argument,
// straight through posix_spawn, never a shell; the logging one, for headless runs, only writes
// the link it would open.

#include "platform/base/Log.h"
#include "platform/services/LinkOpener.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

class CheckedLinkOpener : public LinkOpener {
public:
    CheckedLinkOpener(Log& log, std::string storeUrl) : log_(log), storeUrl_(std::move(storeUrl)) {}
    void open(std::string_view url) final;

protected:
    // An allowed link, as the desktop opens it.
    virtual void openChecked(const std::string& link) = 0;
    Log& log_;

private:
    std::string storeUrl_;
};

class SystemLinkOpener final : public CheckedLinkOpener {
public:
    SystemLinkOpener(Log& log, std::string storeUrl, std::string program = "xdg-open")
        : CheckedLinkOpener(log, std::move(storeUrl)), program_(std::move(program)) {}
    // Openers still running are left to finish on their own; the game does not wait for them.
    ~SystemLinkOpener() override;
    SystemLinkOpener(const SystemLinkOpener&) = delete;
    SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

    // Until every opener started has ended: for tests.
    void waitForOpeners();

protected:
    void openChecked(const std::string& link) override;

private:
    // Collects openers that have ended, so none is left a zombie.
    void reapEnded();

    std::string program_;
    std::vector<pid_t> running_;
};

class LoggingLinkOpener final : public CheckedLinkOpener {
public:
    using CheckedLinkOpener::CheckedLinkOpener;

protected:
    void openChecked(const std::string& link) override;
};

} // namespace platform
