/*
 * Passes a link on to a subclass once checkLink has returned one for it. The system opener starts
 * one child process per link and keeps its pid in running_. Ended children are collected before
 * the next start, in the destructor and in waitForOpeners, which alone blocks.
 */
#include "platform/services/SystemLinks.h"

#include "platform/services/LinkRules.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

void CheckedLinkOpener::open(std::string_view url) {
    const LinkCheck check = checkLink(url, storeUrl_);
    if (check.link)
        openChecked(*check.link);
    else
        log_.info("Link refused (" + check.refusal + "): " + printableLink(url));
}

SystemLinkOpener::~SystemLinkOpener() {
    reapEnded();
}

void SystemLinkOpener::openChecked(const std::string& link) {
    reapEnded();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener reads nothing of the game's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The argument array takes pointers to writable characters, so both strings are copied first.
    std::string program = program_, argument = link;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawnp(&child, program_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (failed != 0) {
        log_.info("Link not opened: " + program_ + " does not start (" + std::strerror(failed) +
                  "): " + link);
        return;
    }
    running_.push_back(child);
    log_.info("Link opened with " + program_ + ": " + link);
}

void SystemLinkOpener::reapEnded() {
    // With WNOHANG, waitpid gives 0 while the child runs. Its pid or -1 means nothing is left to
    // wait for, so both drop the entry.
    std::erase_if(running_, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

void SystemLinkOpener::waitForOpeners() {
    for (pid_t child : running_)
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    running_.clear();
}

void LoggingLinkOpener::openChecked(const std::string& link) {
    log_.info("Link to open: " + link);
}

} // namespace platform
