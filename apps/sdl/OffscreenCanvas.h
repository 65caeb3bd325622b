#pragma once
// A picture in memory with SDL's software renderer drawing into it: frames without a window,
// for screenshots of headless runs, tests and benchmarks.

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace farmsdl {

class OffscreenCanvas {
public:
    // Nothing, with SDL's reason in `problem`, when the picture or its renderer cannot be made.
    static std::unique_ptr<OffscreenCanvas> create(int width, int height, std::string& problem);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    SDL_Renderer& renderer() { return *renderer_; }
    // ARGB8888 pixels, rows from the top.
    SDL_Surface& surface() { return *surface_; }

private:
    OffscreenCanvas(SDL_Surface* surface, SDL_Renderer* renderer) : surface_(surface), renderer_(renderer) {}

    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

} // namespace farmsdl
