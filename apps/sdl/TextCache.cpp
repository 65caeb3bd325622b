/*
 * Turns a text, pixel size and colour into an SDL texture and hands the same one back while that
 * label stays cached. A lookup in labels_ comes first; on a miss the face for that size comes from
 * fonts_, opened if need be, and the rendered label is stored. The cache owns textures and fonts,
 * so callers only borrow them: endFrame may destroy a texture not asked for since its previous
 * call.
 */
#include "TextCache.h"

#include "platform/base/FileRead.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace farmsdl {

namespace {
// Labels kept even when unused: a screen's worth, so that menus do not flicker in and out.
constexpr std::size_t keptLabels = 256;

std::uint8_t channel(float value) {
    // Rounds to the nearest step: 0.5 gives 127.5, kept as 128. Without the clamp, a value above 1
    // would not fit the byte.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t packed(platform::Color color) {
    // Colours that round to the same four bytes share one label; opaque red is 0xFF0000FF.
    return std::uint32_t(channel(color.r)) << 24 | std::uint32_t(channel(color.g)) << 16 |
           std::uint32_t(channel(color.b)) << 8 | std::uint32_t(channel(color.a));
}
} // namespace

std::filesystem::path defaultFontFile() {
    if (const char* chosen = std::getenv("FARMPLAY_FONT"); chosen && *chosen)
        return chosen;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TextCache::TextCache(SDL_Renderer& renderer, platform::Log& log, std::filesystem::path fontFile)
    : renderer_(renderer), log_(log), fontFile_(std::move(fontFile)) {}

TextCache::~TextCache() {
    // The renderer and SDL_ttf must outlive the cache: destroying a renderer frees its textures,
    // and fonts are closed before TTF_Quit.
    for (auto& [key, label] : labels_)
        if (label.picture.texture)
            SDL_DestroyTexture(label.picture.texture);
    for (auto& [pixels, font] : fonts_)
        TTF_CloseFont(font);
}

TTF_Font* TextCache::font(int pixels) {
    if (auto found = fonts_.find(pixels); found != fonts_.end())
        return found->second;
    if (fontMissing_)
        return nullptr;
    // A pipe or a device would hold up the window for as long as it gives bytes.
    std::string problem = platform::regularFileProblem(fontFile_, maximumFontFileBytes);
    TTF_Font* opened = problem.empty() ? TTF_OpenFont(fontFile_.c_str(), pixels) : nullptr;
    if (!opened) {
        // One failure is final for this cache: no new size is tried and the error is logged once,
        // but sizes opened earlier are still served.
        fontMissing_ = true;
        if (problem.empty())
            problem = std::string("does not open (") + TTF_GetError() + ")";
        log_.error("No font for the game's text: " + platform::shortPiece(fontFile_.string()) + " " +
                   problem + "; install fonts-dejavu-core or set FARMPLAY_FONT to a TrueType file");
        return nullptr;
    }
    fonts_.emplace(pixels, opened);
    return opened;
}

TextTexture TextCache::texture(const std::string& text, int pixels, platform::Color color) {
    if (text.empty() || pixels < 1)
        return {};
    const Key key{text, pixels, packed(color)};
    if (auto found = labels_.find(key); found != labels_.end()) {
        found->second.used = true;
        return found->second.picture;
    }
    TTF_Font* face = font(pixels);
    if (!face)
        return {};
    // Rendered opaque; the colour's alpha applies to the whole label as the texture's alpha.
    const SDL_Color ink{channel(color.r), channel(color.g), channel(color.b), 255};
    Label label;
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(face, text.c_str(), ink)) {
        label.picture.texture = SDL_CreateTextureFromSurface(&renderer_, surface);
        label.picture.width = surface->w;
        label.picture.height = surface->h;
        SDL_FreeSurface(surface);
    }
    if (label.picture.texture) {
        SDL_SetTextureBlendMode(label.picture.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(label.picture.texture, channel(color.a));
    } else {
        // A failed rendering is stored as an empty picture, so the same label is not tried again
        // every frame.
        label.picture = {};
    }
    return labels_.emplace(key, label).first->second.picture;
}

void TextCache::endFrame() {
    // Not a hard limit: with 300 labels, 280 of them used, 280 remain.
    if (labels_.size() > keptLabels)
        std::erase_if(labels_, [](auto& entry) {
            if (entry.second.used)
                return false;
            if (entry.second.picture.texture)
                SDL_DestroyTexture(entry.second.picture.texture);
            return true;
        });
    for (auto& [key, label] : labels_)
        label.used = false;
}

} // namespace farmsdl
