#include "platform/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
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

// A write cut short by a crash leaves its temporary file; the next write of the same file clears
// them away, so a game that is killed often does not fill its folder.
void removeLeftovers(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            std::filesystem::remove(it->path(), error);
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
    const std::string prefix = "." + file.filename().string() + ".";
    std::string pattern = (folder / (prefix + "XXXXXX")).string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        problem = "cannot create a file in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool written = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    const int writeError = errno;
    ::close(descriptor);
    if (!written) {
        ::unlink(pattern.c_str());
        problem = "cannot write " + file.string() + ": " + std::strerror(writeError);
        return false;
    }
    // mkstemp makes the file private; what the game writes is an ordinary file of the user's.
    ::chmod(pattern.c_str(), 0644);
    if (::rename(pattern.c_str(), file.c_str()) != 0) {
        problem = "cannot replace " + file.string() + ": " + std::strerror(errno);
        ::unlink(pattern.c_str());
        return false;
    }
    removeLeftovers(folder, prefix);
    syncFolder(folder);
    return true;
}

} // namespace platform
