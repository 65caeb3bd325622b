#pragma once
// Files are read whole only if they are regular files within a size: a device, a pipe or a file
// that keeps growing must neither hang the game nor fill its memory.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr std::uintmax_t mebibytes(std::uintmax_t count) {
    return count * 1024 * 1024;
}

// Empty if the file (or what a link names) is a regular file of at most maximumBytes; otherwise
// what is wrong with it, to follow the file's name in an error line.
std::string regularFileProblem(const std::filesystem::path& file, std::uintmax_t maximumBytes);

// The file opened for reading in binary, or nothing with the problem set as regularFileProblem
// does (or "cannot be opened" when the open itself fails).
std::optional<std::ifstream> openRegularFile(const std::filesystem::path& file, std::uintmax_t maximumBytes,
                                             std::string& problem);

// The whole file, or nothing with the problem set as regularFileProblem does.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::uintmax_t maximumBytes,
                                           std::string& problem);

// At most maximumBytes of a value for an error line, cut on a whole UTF-8 character and marked
// with "…" where cut.
std::string shortPiece(std::string_view text, std::size_t maximumBytes = 80);
// The same in double quotes, as error lines quote names and paths.
std::string quotedPiece(std::string_view text);

} // namespace platform
