#pragma once
// Which links the game may hand to the system, and what the desktop opens for them: web pages
// (http, https) as they are, and the store's "market://details?id=X" as the store's web page for
// X. Anything else (javascript:, file:, no scheme, control characters, a huge text) is refused.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct LinkCheck {
    std::optional<std::string> link; // what to open, when allowed
    std::string refusal;             // why not, otherwise
};

inline constexpr std::size_t longestLink = 4096;

// `storeUrl`: the store's web site, with no "/" at its end.
LinkCheck checkLink(std::string_view url, std::string_view storeUrl);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
std::string percentEncoded(std::string_view text);

// The link as it can go in a log line: printable(), cut short when very long.
std::string printableLink(std::string_view url);

} // namespace platform
