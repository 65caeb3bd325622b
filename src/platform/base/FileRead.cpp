/*
 * Checks that a path names a regular file within a byte limit, opens it or loads it whole, and
 * shortens text for error lines. The file functions stack: readRegularFile opens through
 * openRegularFile, which first asks regularFileProblem, so a caller needs just the outermost one.
 * Failure comes back as an empty optional with the reason in `problem`.
 */
#include "platform/base/FileRead.h"

#include "platform/base/Printable.h"

#include <fstream>

namespace platform {

std::string regularFileProblem(const std::filesystem::path& file, std::uintmax_t maximumBytes) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // Tested before `error`, because status() may set the error code for a missing file too.
    if (status.type() == std::filesystem::file_type::not_found)
        return "cannot be opened";
    if (error)
        return "cannot be opened (" + error.message() + ")";
    if (!std::filesystem::is_regular_file(status))
        return std::filesystem::is_directory(status) ? "is a folder, not a file" : "is not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return "cannot be opened (" + error.message() + ")";
    if (size > maximumBytes)
        return "is larger than " + std::to_string(maximumBytes) + " bytes";
    return {};
}

std::optional<std::ifstream> openRegularFile(const std::filesystem::path& file, std::uintmax_t maximumBytes,
                                             std::string& problem) {
    // Also clears text left in `problem` by an earlier call when the file passes.
    problem = regularFileProblem(file, maximumBytes);
    if (!problem.empty())
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    return in;
}

std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::uintmax_t maximumBytes,
                                           std::string& problem) {
    auto opened = openRegularFile(file, maximumBytes, problem);
    if (!opened)
        return std::nullopt;
    std::ifstream& in = *opened;
    // One byte past the limit tells a file that grew since it was looked at.
    std::string text;
    char buffer[65536];
    // The last read usually comes up short and fails the stream, yet its bytes count, so gcount()
    // decides and not the stream's state.
    while (text.size() <= maximumBytes && in.read(buffer, sizeof buffer).gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    if (text.size() > maximumBytes) {
        problem = "is larger than " + std::to_string(maximumBytes) + " bytes";
        return std::nullopt;
    }
    return text;
}

std::string shortPiece(std::string_view text, std::size_t maximumBytes) {
    if (text.size() <= maximumBytes)
        return std::string(text);
    // The mark comes on top of the limit: its 3 UTF-8 bytes make at most 83 for a limit of 80.
    return std::string(text.substr(0, wholeCharactersIn(text, maximumBytes))) + "\u2026";
}

std::string quotedPiece(std::string_view text) {
    return "\"" + shortPiece(text) + "\"";
}

} // namespace platform
