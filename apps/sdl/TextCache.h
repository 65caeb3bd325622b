#pragma once
// Text labels as textures for one SDL renderer, in DejaVu Sans (or the font FARMPLAY_FONT
// names), kept by text, pixel size and colour so that a label is rendered once, not every frame.

#include "platform/base/Log.h"
#include "platform/render/Color.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace farmsdl {

// $FARMPLAY_FONT, else DejaVu Sans where fonts-dejavu-core puts it.
std::filesystem::path defaultFontFile();
// Far above any TrueType file for text; a larger one is a mistake.
constexpr std::uintmax_t maximumFontFileBytes = 64 * 1024 * 1024;

struct TextTexture {
    SDL_Texture* texture = nullptr; // null: nothing to draw
    int width = 0;
    int height = 0;
};

class TextCache {
public:
    TextCache(SDL_Renderer& renderer, platform::Log& log, std::filesystem::path fontFile = defaultFontFile());
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    TextTexture texture(const std::string& text, int pixels, platform::Color color);
    // Once a frame: labels not used since the last call go once there are many of them.
    void endFrame();
    std::size_t size() const { return labels_.size(); }

private:
    using Key = std::tuple<std::string, int, std::uint32_t>;
    struct Label {
        TextTexture picture;
        bool used = true;
    };

    TTF_Font* font(int pixels);

    SDL_Renderer& renderer_;
    platform::Log& log_;
    std::filesystem::path fontFile_;
    bool fontMissing_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<Key, Label> labels_;
};

} // namespace farmsdl
