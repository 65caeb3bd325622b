/*
 * Opens an SDL window at once and gives it a renderer only when startRenderer is called, so
 * renderer_ may be null for a while. Until then outputSize asks the window itself, and renderer(),
 * which dereferences the pointer, must not be called.
 */
#include "Window.h"

#include <SDL.h>

namespace farmsdl {

std::unique_ptr<Window> Window::open(const std::string& title, Size points, std::string& problem) {
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, points.width,
                         points.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        problem = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window));
}

bool Window::startRenderer(std::string& problem) {
    if (renderer_)
        return true;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // Both attempts have failed here, so the reason is the software renderer's. As renderer_ stays
    // null, a later call tries both again.
    if (!renderer_)
        problem = SDL_GetError();
    return renderer_ != nullptr;
}

Window::~Window() {
    // The renderer draws into the window, so it goes first.
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

Size Window::size() const {
    Size points;
    SDL_GetWindowSize(window_, &points.width, &points.height);
    return points;
}

Size Window::outputSize() const {
    Size pixels;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &pixels.width, &pixels.height);
    else
        SDL_GetWindowSizeInPixels(window_, &pixels.width, &pixels.height);
    return pixels;
}

bool Window::minimised() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

} // namespace farmsdl
