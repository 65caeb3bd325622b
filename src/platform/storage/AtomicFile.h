#pragma once
// Replaces a file as a whole: the bytes go to a temporary file in the same folder, are flushed
// to the disk, and the temporary file is renamed over the old one. A crash leaves the old file
// or the new one, never half of one. Processes may write the same file at once: each write has a
// temporary file of its own, and the last rename wins.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// False, with the reason in `problem`, when the file could not be replaced; the old file stays.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& problem);

} // namespace platform
