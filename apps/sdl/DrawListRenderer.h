#pragma once
// Draws the engine's draw list with an SDL renderer: the background colour, then each command
// in order. Draw-list positions are pixels from the bottom left; SDL's are from the top left.

#include "PictureCache.h"
#include "TextCache.h"

#include "platform/base/Log.h"
#include "platform/render/DrawList.h"

#include <SDL.h>

#include <vector>

namespace farmsdl {

class DrawListRenderer {
public:
    DrawListRenderer(SDL_Renderer& renderer, platform::Log& log,
                     std::filesystem::path fontFile = defaultFontFile());
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Draws into the renderer's target, which should be list.width x list.height pixels.
    void draw(const platform::DrawList& list);

    const PictureCache& pictures() const { return pictures_; }
    PictureCache& pictures() { return pictures_; }
    const TextCache& texts() const { return texts_; }

    // Off, every command goes to SDL as its triangles, even one that draws nothing or a plain
    // rectangle that a copy draws faster: the bench and the tests measure the copies against it.
    void setShortcuts(bool on) { shortcuts_ = on; }

    // The canvas a software renderer draws on, when it is known: blended fills are worked out on
    // its pixels directly, several times faster than SDL blends them and to the same values.
    // Only an ARGB8888 canvas that needs no locking is taken.
    void drawsOn(SDL_Surface& canvas);

private:
    void triangles(const platform::DrawList& list, const platform::DrawCommand& command);
    void text(const platform::DrawList& list, const platform::DrawCommand& command);
    bool fillRectangle(const platform::DrawList& list, const platform::DrawCommand& command,
                       std::uint32_t texel, bool seeThrough);
    bool copyRectangle(const platform::DrawList& list, const platform::DrawCommand& command,
                       SDL_Texture& texture, SDL_Point textureSize);
    void addTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, SDL_Point textureSize,
                     int cuts);

    SDL_Renderer& renderer_;
    PictureCache pictures_;
    TextCache texts_;
    SDL_Texture* white_ = nullptr; // flat colours are drawn with it
    SDL_Surface* canvas_ = nullptr;
    bool software_ = false;
    bool shortcuts_ = true;
    std::vector<SDL_Vertex> vertices_;
};

} // namespace farmsdl
