/*
 * Turns analytics events into a line in the log and a line of JSON in a file. The public calls log
 * first and then go through append(), which opens the file on first use, stamps the event with
 * clock_ and writes it out. The first failure to open or write sets unwritable_; from then on
 * append() returns at once and events reach only the log.
 */
#include "platform/services/AnalyticsFile.h"

#include "platform/base/Printable.h"
#include "platform/content/Json.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
double systemSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// How much of an event's text the file keeps: an event may quote a server.
constexpr std::size_t storedBytes = 4096;

std::string stored(std::string_view text) {
    return clipped(text, storedBytes);
}

// Texts from the game go into the file as they are, up to storedBytes; bytes that are not UTF-8
// become U+FFFD.
std::string lineOf(double time, const char* kind, std::string_view id, const Json& fields) {
    const Json line = {{"time", time}, {"kind", kind}, {"id", stored(id)}, {"fields", fields}};
    // The indent of -1 keeps the object on one line, and a line break inside a text is escaped, so
    // the newline added here is the only one. Without the replace handler, dump() would throw on
    // bytes that are not UTF-8.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
} // namespace

AnalyticsFile::AnalyticsFile(std::filesystem::path file, Log& log, Clock clock)
    : file_(std::move(file)), log_(log), clock_(clock ? std::move(clock) : Clock(systemSeconds)) {}

AnalyticsFile::~AnalyticsFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void AnalyticsFile::initialize() {
    log_.info("Analytics initialised");
    append("initialize", "", Json::object());
}

void AnalyticsFile::designEvent(std::string_view id) {
    log_.info("Analytics design event " + printable(id, shownBytes));
    append("design", id, Json::object());
}

void AnalyticsFile::progressionEvent(ProgressionStatus status, std::string_view progression1,
                                     std::string_view progression2, int score) {
    // "a" and "b" give the id "a:b". lineOf() clips the joined id as a whole, while the fields
    // below clip each part by itself, so a very long first part cannot push the second out of the
    // record.
    const std::string id = std::string(progression1) + ":" + std::string(progression2);
    log_.info("Analytics progression event " + std::string(progressionStatusName(status)) + " " +
              printable(id, shownBytes) + " score " + std::to_string(score));
    const Json fields = {{"status", progressionStatusName(status)},
                         {"progression1", stored(progression1)},
                         {"progression2", stored(progression2)},
                         {"score", score}};
    append("progression", id, fields);
}

void AnalyticsFile::append(const char* kind, std::string_view id, const Json& fields) {
    if (unwritable_)
        return;
    if (descriptor_ < 0) {
        std::error_code error;
        // The error is not looked at: if the folder is still missing, open() fails as well and
        // that is what gets logged.
        std::filesystem::create_directories(file_.parent_path(), error);
        descriptor_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor_ < 0) {
            unwritable_ = true;
            log_.info("Analytics events are not written: " + file_.string() + " does not open (" +
                      std::strerror(errno) + ")");
            return;
        }
    }
    const std::string line = lineOf(clock_(), kind, id, fields);
    const char* next = line.data();
    std::size_t left = line.size();
    // write() may take only part of the line: of 100 bytes it may accept 60, and the next round
    // sends the other 40. An interrupted call is tried again.
    while (left > 0) {
        const ssize_t written = ::write(descriptor_, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            unwritable_ = true;
            log_.info("Analytics events are no longer written to " + file_.string() + " (" +
                      std::strerror(errno) + ")");
            return;
        }
        next += written;
        left -= std::size_t(written);
    }
}

} // namespace platform
