/*
 * Builds the error text for an HTTP status. A status line from the server goes through
 * reasonOfStatusLine, which cuts out its reason phrase, and httpStatusError joins that phrase to
 * the status, falling back on the table behind standardReason when the phrase is blank. The
 * functions keep no state; the two that cut text return views into the caller's string, which must
 * outlive them.
 */
#include "platform/net/HttpStatus.h"

#include "platform/base/Printable.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform {

namespace {
// Searched from front to back by number, so a new entry works at any place. A number in a gap,
// such as 306, is reported as "Unknown".
constexpr std::pair<long, std::string_view> reasons[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

// Narrows the view from both ends and copies nothing; text of blanks alone comes back empty.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}
} // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view standardReason(long status) {
    const auto found = std::find_if(std::begin(reasons), std::end(reasons),
                                    [&](const auto& entry) { return entry.first == status; });
    return found != std::end(reasons) ? found->second : std::string_view("Unknown");
}

// The text starts with HTTP/1.1 whatever version the server spoke. A reason of blanks counts as
// none: 404 with " \r\n" gives "HTTP/1.1 404 Not Found".
std::string httpStatusError(long status, std::string_view reason) {
    reason = trimmed(reason);
    // The reason is the server's text: it goes into logs, so it comes escaped and cut short.
    return "HTTP/1.1 " + std::to_string(status) + " " +
           (reason.empty() ? std::string(standardReason(status)) : printable(reason, shownBytes));
}

std::string_view reasonOfStatusLine(std::string_view line) {
    // "HTTP/1.1", a blank, three digits, then the reason after one more blank.
    const auto afterVersion = line.find(' ');
    if (afterVersion == std::string_view::npos)
        return {};
    // Trimming first keeps an extra blank before the code from being taken for the one after it.
    // "HTTP/2 503 \r\n" shrinks to "503" here, has no further blank and so yields an empty reason.
    line = trimmed(line.substr(afterVersion + 1));
    const auto afterCode = line.find(' ');
    return afterCode == std::string_view::npos ? std::string_view{} : trimmed(line.substr(afterCode + 1));
}

} // namespace platform
