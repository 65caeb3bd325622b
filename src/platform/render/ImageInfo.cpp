#include "platform/render/ImageInfo.h"

#include "platform/base/FileRead.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

namespace platform {

namespace {
std::optional<Vec2> pngSize(const std::string& head) {
    // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width, height (big endian).
    if (head.size() < 24 || head.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    // The cast to unsigned char matters where char is signed: a byte such as 0xFF would otherwise
    // spread its sign over the higher bits.
    auto readU32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(head[at + i]);
        return value;
    };
    // Sides of 0 or above 65535 count as unreadable.
    const std::uint32_t width = readU32(16), height = readU32(20);
    if (width == 0 || height == 0 || width > 65535 || height > 65535)
        return std::nullopt;
    return Vec2(float(width), float(height));
}

// A hand-written scan rather than std::regex, whose patterns cost a tenth of a millisecond to
// build: a scene with a hundred pictures reads a hundred sizes as it loads.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void skipSpaces(std::string_view text, std::size_t& at) {
    while (at < text.size() && isSpace(text[at]))
        ++at;
}

// The characters of `allowed` from `at` on, at least one of them.
std::optional<std::string_view> run(std::string_view text, std::size_t& at, std::string_view allowed) {
    const std::size_t from = at;
    while (at < text.size() && allowed.find(text[at]) != std::string_view::npos)
        ++at;
    if (at == from)
        return std::nullopt;
    return text.substr(from, at - from);
}

// Where the value of ` name = "` begins (after the quote and its spaces), for each such attribute.
template <class Visit>
std::optional<Vec2> eachValueOf(std::string_view tag, std::string_view name, Visit visit) {
    for (std::size_t found = tag.find(name); found != std::string_view::npos;
         found = tag.find(name, found + 1)) {
        if (found == 0 || !isSpace(tag[found - 1]))
            continue;
        std::size_t at = found + name.size();
        skipSpaces(tag, at);
        if (at >= tag.size() || tag[at] != '=')
            continue;
        ++at;
        skipSpaces(tag, at);
        if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\''))
            continue;
        ++at;
        skipSpaces(tag, at);
        if (auto value = visit(tag, at))
            return value;
    }
    return std::nullopt;
}

float number(std::string_view digits) {
    return std::strtof(std::string(digits).c_str(), nullptr);
}

// ` name="12.5px"`: a plain length, in pixels or with no unit.
std::optional<float> attributeLength(std::string_view tag, std::string_view name) {
    const auto length =
        eachValueOf(tag, name, [](std::string_view text, std::size_t at) -> std::optional<Vec2> {
            const auto digits = run(text, at, "0123456789.");
            if (!digits)
                return std::nullopt;
            skipSpaces(text, at);
            if (text.substr(at, 2) == "px")
                at += 2;
            skipSpaces(text, at);
            if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
                return std::nullopt;
            return Vec2(number(*digits), 0.0f);
        });
    if (!length || length->x <= 0.0f)
        return std::nullopt;
    return length->x;
}

// ` viewBox="x y width height"`, the numbers apart by spaces or commas.
std::optional<Vec2> viewBoxSize(std::string_view tag) {
    return eachValueOf(tag, "viewBox", [](std::string_view text, std::size_t at) -> std::optional<Vec2> {
        constexpr std::string_view signedNumber = "-0123456789.", unsigned_ = "0123456789.",
                                   apart = " \t\n\r\f\v,";
        if (!run(text, at, signedNumber) || !run(text, at, apart) || !run(text, at, signedNumber) ||
            !run(text, at, apart))
            return std::nullopt;
        const auto width = run(text, at, unsigned_);
        if (!width || !run(text, at, apart))
            return std::nullopt;
        const auto height = run(text, at, unsigned_);
        if (!height)
            return std::nullopt;
        return Vec2(number(*width), number(*height));
    });
}

std::optional<Vec2> svgSize(const std::string& text) {
    const std::size_t open = text.find("<svg");
    if (open == std::string::npos)
        return std::nullopt;
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos)
        return std::nullopt;
    const std::string_view tag = std::string_view(text).substr(open, close - open);
    auto width = attributeLength(tag, "width");
    auto height = attributeLength(tag, "height");
    if (width && height)
        return Vec2(*width, *height);
    if (const auto box = viewBoxSize(tag); box && box->x > 0.0f && box->y > 0.0f)
        return box;
    return std::nullopt;
}
} // namespace

std::optional<Vec2> readImageSize(const std::filesystem::path& file, std::string& problem) {
    // Pictures have no limit of bytes: their size in pixels is what the renderer bounds.
    auto opened = openRegularFile(file, std::numeric_limits<std::uintmax_t>::max(), problem);
    if (!opened)
        return std::nullopt;
    std::ifstream& in = *opened;
    // Both formats state their size near the start.
    std::string head(8192, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));

    if (head.rfind("\x89PNG\r\n\x1a\n", 0) == 0) {
        auto size = pngSize(head);
        if (!size)
            problem = "is a PNG without a readable size";
        return size;
    }
    if (file.extension() == ".svg") {
        auto size = svgSize(head);
        if (!size)
            problem = "is an SVG without width and height or a viewBox";
        return size;
    }
    problem = "is neither a PNG nor an SVG picture";
    return std::nullopt;
}

} // namespace platform
