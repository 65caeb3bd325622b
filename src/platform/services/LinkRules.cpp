/*
 * Decides whether a link may be opened and builds the address to open in its place. checkLink()
 * tests length, then control characters, then the scheme, and only then looks at what the scheme's
 * own rules ask for; the first test that fails gives the refusal text. A web link comes back
 * unchanged, while a store link is reduced to its id, which is decoded and encoded again into an
 * address under storeUrl.
 */
#include "platform/services/LinkRules.h"

#include "platform/base/Hex.h"
#include "platform/base/Printable.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

std::string lowered(std::string_view text) {
    std::string low(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes from 0x80 up.
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return low;
}


// "%41" becomes "A"; a "%" not followed by two hex digits stays as it is.
std::string percentDecoded(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            plain.push_back(char(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
            i += 2;
        } else {
            plain.push_back(text[i]);
        }
    }
    return plain;
}

// The value of `key` in a query "a=1&id=x", if the key is there.
std::optional<std::string_view> queryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        // The whole name must match, so in "idx=3&id=7" the key "id" finds "7". The first match
        // wins, and a bare "id" with no "=" counts as present with an empty value.
        if (pair.substr(0, equals) == key)
            return equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

LinkCheck refused(std::string why) {
    return {std::nullopt, std::move(why)};
}
} // namespace

std::string percentEncoded(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    // The byte must be unsigned: both halves then index digits within 0 to 15. A space (0x20)
    // becomes "%20", and a byte 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded.push_back(char(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[c >> 4]);
            encoded.push_back(digits[c & 15]);
        }
    }
    return encoded;
}

std::string printableLink(std::string_view url) {
    return printable(url, shownBytes);
}

LinkCheck checkLink(std::string_view url, std::string_view storeUrl) {
    if (url.size() > longestLink)
        return refused("it is longer than " + std::to_string(longestLink) + " characters");
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return isControl(c); }))
        return refused("it holds a control character");
    const std::size_t colon = url.find(':');
    const std::string_view scheme = url.substr(0, colon);
    const bool schemeWellFormed = colon != std::string_view::npos && !scheme.empty() &&
                                  std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                                  std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                                      return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                                  });
    if (!schemeWellFormed)
        return refused("it has no scheme");
    const std::string name = lowered(scheme);
    const std::string_view rest = url.substr(colon + 1);
    if (name == "http" || name == "https") {
        // The size test comes before rest[2] is read, so a link that ends right after "//" is
        // refused without reading past its end.
        if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/')
            return refused("a web link needs a host");
        return {std::string(url), {}};
    }
    if (name == "market") {
        constexpr std::string_view details = "//details?";
        if (!rest.starts_with(details))
            return refused("the only store link opened is market://details?id=...");
        const auto id = queryValue(rest.substr(details.size()), "id");
        if (!id)
            return refused("the store link names no app (id=...)");
        // Decoding first keeps an id that is already encoded from being encoded twice: "a%26b"
        // becomes "a&b" and then "a%26b" again, not "a%2526b". Encoding afterwards keeps a decoded
        // "&" inside the id, where it cannot start another parameter.
        return {std::string(storeUrl) + "/store/apps/details?id=" + percentEncoded(percentDecoded(*id)), {}};
    }
    // The name can go into the message as it is, since the scheme test has let through only
    // letters, digits, "+", "-" and ".".
    return refused("\"" + name + ":\" links are not opened");
}

} // namespace platform
