#pragma once
// One hexadecimal digit's value, for colour texts and percent-encoded links.

namespace platform {

// -1 when `c` is no hexadecimal digit.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace platform
