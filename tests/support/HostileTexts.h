#pragma once
// Texts a server or a damaged file may hand the game, for the tests of everything that writes text out.

#include <string>
#include <vector>

namespace testing_support {

struct HostileText {
    const char* what;
    std::string text;
};

inline std::vector<HostileText> hostileTexts() {
    return {
        {"a byte 0xff", "tr\xffue"},
        {"a cut character", "ab\xE2\x82"},
        {"a title escape", "\x1b]0;owned\x07"},
        {"a screen clear", "\x1b[2J\x1b[H"},
        {"a forged line", "ok\nThe game quit"},
        {"a carriage return", "ok\rThe game quit"},
        {"an eight-bit CSI", "\xC2\x9B" "2J"},
        {"eight megabytes", std::string(8u << 20, 'a')},
        {"eight megabytes of 0xff", std::string(8u << 20, '\xff')},
    };
}

} // namespace testing_support
