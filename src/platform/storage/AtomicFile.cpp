#include "platform/storage/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// A temporary file is named `.<file>.tmp-<pid>-<count>-<random>`: the pid says whose it is, so a
// write clears only what dead processes left; the count and the random part keep apart two writes
// of one process and a leftover of a pid used again.
std::string temporaryPrefix(const std::filesystem::path& file) {
    return "." + file.filename().string() + ".tmp-";
}

std::atomic<unsigned long> writesStarted{0};

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Opens a temporary file of a new name; O_EXCL makes sure no other write has it.
int createTemporary(const std::filesystem::path& folder, const std::string& prefix, std::string& path) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tail[64];
        std::snprintf(tail, sizeof tail, "%ld-%lu-%08x", static_cast<long>(::getpid()), writesStarted++,
                      static_cast<unsigned>(random()));
        path = (folder / (prefix + tail)).string();
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// The process that made a temporary file of this prefix, or 0 when the name is not such a file.
pid_t writerOf(std::string_view name, const std::string& prefix) {
    if (!name.starts_with(prefix))
        return 0;
    const char* at = name.data() + prefix.size();
    const char* end = name.data() + name.size();
    pid_t pid = 0;
    unsigned long count = 0;
    unsigned random = 0;
    auto [afterPid, pidError] = std::from_chars(at, end, pid);
    if (pidError != std::errc() || pid <= 0 || afterPid == end || *afterPid != '-')
        return 0;
    auto [afterCount, countError] = std::from_chars(afterPid + 1, end, count);
    if (countError != std::errc() || afterCount == end || *afterCount != '-')
        return 0;
    auto [afterRandom, randomError] = std::from_chars(afterCount + 1, end, random, 16);
    return randomError == std::errc() && afterRandom == end ? pid : 0;
}

// A process we may not signal is alive all the same.
bool isAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// A write cut short by a crash leaves its temporary file; the next write of the same file clears
// them away, so a game that is killed often does not fill its folder. A file of a live process is
// a write still under way, this process's own perhaps on another thread, and stays.
void removeLeftovers(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const pid_t writer = writerOf(it->path().filename().string(), prefix);
        if (writer > 0 && writer != ::getpid() && !isAlive(writer)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

void syncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}
} // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& problem) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefix(file);
    std::string temporary;
    const int descriptor = createTemporary(folder, prefix, temporary);
    if (descriptor < 0) {
        problem = "cannot create a file in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    // Opened private; what the game writes is an ordinary file of the user's, whatever the umask.
    ::fchmod(descriptor, 0644);
    const bool written = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    const int writeError = errno;
    ::close(descriptor);
    if (!written) {
        ::unlink(temporary.c_str());
        problem = "cannot write " + file.string() + ": " + std::strerror(writeError);
        return false;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        problem = "cannot replace " + file.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    removeLeftovers(folder, prefix);
    syncFolder(folder);
    return true;
}

} // namespace platform
