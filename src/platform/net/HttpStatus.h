#pragma once
// The texts an HTTP error status is reported with, as engines word them.

#include <string>
#include <string_view>

namespace platform {

// The standard reason phrase of a status ("Not Found" for 404), or "Unknown" for one without.
std::string_view standardReason(long status);

// "HTTP/1.1 404 Not Found": the reply's own reason when it gave one, else the standard one.
std::string httpStatusError(long status, std::string_view reason = {});

// The reason phrase of a status line ("HTTP/1.1 404 Gone fishing\r\n" gives "Gone fishing");
// empty when the line has none (HTTP/2 never has one).
std::string_view reasonOfStatusLine(std::string_view line);

} // namespace platform
