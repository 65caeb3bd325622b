/*
 * Walks text one UTF-8 character at a time to escape it, check it or cut it. printable() and
 * firstNonUtf8() both advance by characterLength(), where 0 marks a byte that starts no valid
 * character. The cutting functions look just at the bytes around the limit and leave invalid text
 * for printable() to replace.
 */
#include "platform/base/Printable.h"

#include <cstdio>

namespace platform {

namespace {
constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character at `text`'s start (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when its first byte starts none.
std::size_t characterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    // The range for the second byte alone; some lead bytes narrow it below, while later bytes may
    // be anything from 0x80 to 0xBF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

void appendEscape(std::string& out, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}
} // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = characterLength(text);
        const auto lead = static_cast<unsigned char>(text[0]);
        if (length == 0) {
            out += replacement;
            // Drops one byte, not the length the lead byte promised, so a valid character right
            // after a broken one survives: E2 82 41 gives two replacements and then "A".
            text.remove_prefix(1);
            continue;
        }
        if (lead < 0x20 || lead == 0x7F)
            appendEscape(out, "\\x%02x", lead);
        else if (lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0)
            appendEscape(out, "\\u%04x", static_cast<unsigned char>(text[1]));
        else
            out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

std::optional<std::size_t> firstNonUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text.substr(at));
        if (length == 0)
            return at;
        at += length;
    }
    return std::nullopt;
}

std::size_t wholeCharactersIn(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text.size();
    // Back off to the start of the character the limit falls in, so the cut adds no U+FFFD of its own.
    const auto continues = [&](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::size_t cut = limit;
    // A character has at most three continuation bytes, so three steps reach its start. For 61 E2
    // 82 AC and limit 2 the cut moves from 2 to 1.
    for (int back = 0; back < 3 && cut > 0 && continues(cut); ++back)
        --cut;
    // Still on a continuation byte means the text is not UTF-8 here, so the cut stays at the
    // limit.
    return continues(cut) ? limit : cut;
}

std::string clipped(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    return std::string(text.substr(0, wholeCharactersIn(text, limit))) + "...";
}

} // namespace platform
