#pragma once
// Text from outside the game (a server's reply, a file's bytes) as it can go in a log line or a
// file: no byte of it can move the terminal's cursor, forge a line or break a JSON writer.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How much of an outside text a log line shows.
inline constexpr std::size_t shownBytes = 200;

// Control characters as \xNN (C1 ones as \u00NN), bytes that are not UTF-8 as U+FFFD; the rest as it is.
std::string printable(std::string_view text);

// The offset of the first byte that does not belong to well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF); none when all of it does.
std::optional<std::size_t> firstNonUtf8(std::string_view text);

// How many of the first `limit` bytes a cut may keep without splitting a character.
std::size_t wholeCharactersIn(std::string_view text, std::size_t limit);

// At most the first `limit` bytes of the text, never splitting a character, with "..." after a cut.
std::string clipped(std::string_view text, std::size_t limit);

// Both, for a log line.
inline std::string printable(std::string_view text, std::size_t limit) {
    return printable(clipped(text, limit));
}

} // namespace platform
