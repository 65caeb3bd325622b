/*
 * Finds a picture's size from the first 8192 bytes of its file without decoding it. A PNG is known
 * by its signature whatever its name, and only then does the .svg extension send the text to the
 * SVG reader. Each reader returns nothing when it finds no usable size, and readImageSize puts
 * that into words.
 */
#include "platform/render/ImageInfo.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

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

// The space demanded before the name keeps "width" from matching inside "stroke-width". "64" and
// "64px" are accepted, while "100%" or "10em" do not match, so svgSize goes on to the viewBox.
std::optional<float> attributeLength(const std::string& tag, const std::string& name) {
    const std::regex pattern("\\s" + name + "\\s*=\\s*[\"']\\s*([0-9.]+)\\s*(px)?\\s*[\"']");
    std::smatch match;
    if (!std::regex_search(tag, match, pattern))
        return std::nullopt;
    const float value = std::strtof(match[1].str().c_str(), nullptr);
    return value > 0.0f ? std::optional<float>(value) : std::nullopt;
}

std::optional<Vec2> svgSize(const std::string& text) {
    const std::size_t open = text.find("<svg");
    if (open == std::string::npos)
        return std::nullopt;
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos)
        return std::nullopt;
    // Only the opening tag is searched, so the width of a shape inside the drawing is not taken
    // for the picture's. The whole tag has to lie within the bytes read.
    const std::string tag = text.substr(open, close - open);
    auto width = attributeLength(tag, "width");
    auto height = attributeLength(tag, "height");
    if (width && height)
        return Vec2(*width, *height);
    // Skips the first two numbers, the corner, which may be negative, and takes the last two: "0 0
    // 48 24" gives 48 x 24.
    const std::regex viewBox("\\sviewBox\\s*=\\s*[\"']\\s*[-0-9.]+[\\s,]+[-0-9.]+[\\s,]+([0-9.]+)[\\s,]+([0-9.]+)");
    std::smatch match;
    if (std::regex_search(tag, match, viewBox)) {
        const float w = std::strtof(match[1].str().c_str(), nullptr);
        const float h = std::strtof(match[2].str().c_str(), nullptr);
        if (w > 0.0f && h > 0.0f)
            return Vec2(w, h);
    }
    return std::nullopt;
}
} // namespace

std::optional<Vec2> readImageSize(const std::filesystem::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    // Both formats state their size near the start.
    std::string head(8192, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer ends the read early; cutting to the bytes received keeps the
    // padding zeros out of the length check in pngSize.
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
