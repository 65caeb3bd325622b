/*
 * Pairs a 32-bit surface in memory with a software renderer that draws straight into its pixels;
 * the canvas owns both.
 */
#include "OffscreenCanvas.h"

#include <SDL.h>

namespace farmsdl {

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::create(int width, int height, std::string& problem) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        problem = SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        problem = SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<OffscreenCanvas>(new OffscreenCanvas(surface, renderer));
}

OffscreenCanvas::~OffscreenCanvas() {
    // The renderer goes first, because it still refers to the surface it draws into.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

} // namespace farmsdl
